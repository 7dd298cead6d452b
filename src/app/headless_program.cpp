/*
 * Assembles everything a window-less upload needs and hands it to RunHeadlessUpload. That covers
 * the options file's endpoints, settings and main-window options, the imported uploaders, the app
 * folders and the upload log. It also covers a picture pipeline whose waits run the caller's idle
 * work. Load problems are reported on the error stream and the run goes on with whatever did load.
 */
#include "app/headless_program.h"

#include <memory>

#include "app/app_folders.h"
#include "app/idle_work_waiter.h"
#include "app/program_options.h"
#include "app/service_selection.h"
#include "app/upload_adapters.h"
#include "imaging/capture_naming.h"
#include "imaging/preview.h"
#include "log/upload_log.h"
#include "platform/headless/stream_prompts.h"
#include "settings/endpoints_store.h"
#include "settings/folders.h"
#include "settings/ini_file_store.h"
#include "settings/option_persistence.h"
#include "support/terminal_text.h"
#include "upload/custom/uploader_store.h"
#include "upload/headless_upload.h"

namespace quill {

int RunHeadlessProgram(const std::vector<std::string>& args, const HeadlessProgramEnv& env) {
    StreamPrompts prompts(env.err);
    IniFileStore store(IniFileStore::DefaultPath());
    // A load error is only shown; the options restored below come from whatever the store holds.
    if (!store.loadError().empty()) {
        prompts.ShowError(store.loadError());
    }
    const Endpoints endpoints = LoadEndpoints(store);
    OptionValues settingsValues(SettingsSchema());
    RestoreOptions(store, settingsValues);
    const SettingsOptions settings = SettingsOptionsFrom(settingsValues);
    OptionValues storedValues(MainWindowSchema());
    RestoreOptions(store, storedValues);
    const MainWindowOptions stored = MainWindowOptionsFrom(storedValues);
    std::vector<std::string> problems;
    UploaderStore uploaders(UploadersFolderFor(UserConfigPath()));
    std::vector<UploaderStore::Entry> entries = uploaders.List(&problems);
    for (const std::string& problem : problems) {
        env.err << PrintableText(problem) << '\n';
    }
    const std::vector<std::string> imported = ServiceNamesOf(entries);
    // The stored service choice is resolved against the imported names. A problem found here
    // travels to the upload as service.problem instead of stopping the run.
    const RestoredService service =
        RestoreSelectedService(store, stored.serviceChoice, imported, uploaders);

    const AppFolders folders = CreateAppFolders(UserDataPath(), prompts);
    UploadLog log(folders.appDataFolder, env.extraInstance, env.locale, prompts);
    log.LoadLoggingLog();  // nothing in an extra instance
    UploadLogRows logRows(log);

    SleepingWaiter sleeping;
    // The optimizer's and the preview's waits go through this waiter, so env.idleWork runs during
    // them, one piece per wait.
    IdleWorkWaiter waiter(sleeping, env.idleWork);
    DecodedPictureCache decoded;
    PictureOptimizer pictures([&settings] { return ResizeOptionsFrom(settings); }, waiter,
                              [&env](const std::string& text) { env.err << text << '\n'; },
                              &decoded);
    HeadlessPreview preview(waiter, &decoded);
    // An extra instance gets no log rows, so only the first instance writes the upload log.
    HeadlessEnv upload{endpoints,
                       service.index,
                       stored.directlink,
                       settings.OptEnableLogging,
                       pictures,
                       preview,
                       env.extraInstance ? nullptr : &logRows,
                       env.locale,
                       waiter,
                       env.http,
                       TempFolder(),
                       env.out,
                       env.err,
                       service.problem,
                       std::chrono::seconds(settings.UploadTimeout)};
    // entries is moved here and must not be used after this call.
    return RunHeadlessUpload(args, upload, std::move(entries));
}

}  // namespace quill
