// quill-uploader [FILES...] [SERVICE]
// quill-uploader --hand-over [FILES...] [SERVICE]
//   hands the files to the running instance and brings it forward; starts normally when
//   none runs (what desktop launchers and file managers call).
// quill-uploader --upload [--service SERVICE] PATH...
//   sends the pictures without a window (and without a display) and prints their links.
// quill-uploader --capture area|window|active|clipboard
//   asks the running instance for that capture, as its tool button would (what a desktop
//   shortcut calls); starts an instance that makes it when none runs. `window` opens the
//   window picker; `active` captures the window that is active when the request arrives.
// quill-uploader --import-uploader FILE...
//   stores custom uploader files and prints the service names they are used by.
// quill-uploader --help | --version
//
// The command does every job that shows no window itself, and replaces itself (execv: same
// process id, descriptors and environment) with the window program for the rest (see
// app/program_route.h). It links neither Qt nor libcurl: an upload loads the HTTP module
// (libcurl) and the locale module (QtCore, for the regional formats) while worker threads
// read and prepare the picture, which needs neither (see app/idle_work_waiter.h).
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_program.h"
#include "app/instance_lock.h"
#include "app/invocation.h"
#include "app/loaded_modules.h"
#include "app/program_route.h"
#include "app/uploader_import.h"
#include "platform/qt/locale_module.h"
#include "settings/folders.h"
#include "upload/custom/uploader_store.h"
#include "upload/http_module.h"

int main(int argc, char** argv) {
    // Which program does the work depends on the options alone, never on the imported
    // uploaders' names (those only make more `--service` words valid for `--upload`).
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (quill::ProgramFor(quill::ParseInvocation(args).mode) ==
        std::string(quill::kWindowProgram)) {
        quill::ExecCompanionProgram(quill::kWindowProgram, argv);
        return quill::kExitFailure;
    }
    quill::UploaderStore uploaders(quill::UploadersFolderFor(quill::UserConfigPath()));
    const std::vector<std::string> importedNames = quill::ServiceNamesOf(uploaders.List());
    const quill::Invocation invocation = quill::ParseInvocation(args, importedNames);
    switch (invocation.mode) {
        case quill::RunMode::ImportUploader:
            return quill::RunImportUploaders(invocation.arguments, uploaders, std::cout, std::cerr);
        case quill::RunMode::Help:
            std::cout << quill::UploaderHelpText();
            return quill::kExitSuccess;
        case quill::RunMode::Version:
            std::cout << quill::UploaderVersionText();
            return quill::kExitSuccess;
        case quill::RunMode::UsageError:
            std::cerr << "quill-uploader: " << invocation.error
                      << "\nTry 'quill-uploader --help' for more information.\n";
            return quill::kExitUsage;
        case quill::RunMode::Upload:
            break;
        case quill::RunMode::Window:
        case quill::RunMode::HandOver:
        case quill::RunMode::Capture:
        case quill::RunMode::Edit:
            quill::ExecCompanionProgram(quill::kWindowProgram, argv);
            return quill::kExitFailure;
    }
    quill::LoadedLocale locale(quill::CommandModulePath(quill::kLocaleModuleFile));
    quill::LoadedHttpTransports http(quill::CommandModulePath(quill::kHttpModuleFile));
    std::optional<quill::InstanceLock> lock;
    try {
        lock.emplace(quill::RuntimeFolder() + "/QuilletUploader.lock");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    // The C library follows the user's locale, as it does in the window program.
    std::setlocale(LC_ALL, "");
    try {
        return quill::RunHeadlessProgram(
            invocation.arguments,
            {.locale = locale,
             .http = http,
             .extraInstance = lock && lock->extraInstance(),
             .out = std::cout,
             .err = std::cerr,
             .idleWork = {[&http] { http.Load(); }, [&locale] { locale.Load(); }}});
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return quill::kExitFailure;
    }
}
