// quill-uploader-headless: the commands of quill-uploader that show no window (--upload,
// --import-uploader, --help, --version and usage errors). See main.cpp for the command line.
// It links neither Qt nor libcurl: an upload loads the HTTP module (libcurl) and the locale
// module (QtCore, for the regional formats) while worker threads read and prepare the
// picture, which needs neither (see IdleWorkWaiter).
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
#include "upload/curl/http_module.h"
#include "upload/custom/uploader_store.h"

int main(int argc, char** argv) {
    quill::UploaderStore uploaders(quill::UploadersFolderFor(quill::UserConfigPath()));
    const std::vector<std::string> importedNames = quill::ServiceNamesOf(uploaders.List());
    const quill::Invocation invocation = quill::ParseInvocation(
        std::vector<std::string>(argv + std::min(argc, 1), argv + argc), importedNames);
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
            quill::ExecCompanionProgram(quill::kWindowProgram, argv);
            return quill::kExitFailure;
    }
    quill::LoadedLocale locale(quill::BesideThisProgram(quill::kLocaleModuleFile));
    quill::LoadedHttpTransports http(quill::BesideThisProgram(quill::kHttpModuleFile));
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
