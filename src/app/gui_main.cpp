// quill-uploader-gui: the commands of quill-uploader that show a window or talk to the
// running instance (the window, --hand-over, --capture, --edit). See main.cpp for the command line.
// The options are read before anything needs a display; see app/invocation.h.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_folders.h"
#include "app/gui/desktop_identity.h"
#include "app/gui/gui_program.h"
#include "app/gui/main_window.h"
#include "app/gui/test_state_dump.h"
#include "app/hand_over_commands.h"
#include "app/instance_lock.h"
#include "app/invocation.h"
#include "app/program_route.h"
#include "platform/guarded.h"
#include "platform/hand_over_protocol.h"
#include "platform/qt/hand_over_server.h"
#include "platform/qt/qt_desktop.h"
#include "settings/folders.h"
#include "upload/custom/uploader_store.h"

namespace {

constexpr int kHandOverTimeoutMs = 5000;

// The running instance works in another folder: send absolute paths.
std::vector<std::string> AbsolutePaths(std::vector<std::string> paths) {
    for (std::string& path : paths) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(path, ec);
        if (!ec) {
            path = absolute.string();
        }
    }
    return paths;
}

quill::HandOverMessage HandOverFor(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& imported) {
    std::vector<std::string> paths = arguments;
    std::string word;
    if (!paths.empty() && quill::ServiceIndexForWord(paths.back(), imported)) {
        word = paths.back();
        paths.pop_back();
    }
    return {quill::HandOverKind::CopyData, quill::kHandOverTag,
            quill::PayloadBytes(quill::BuildHandOverPayload(AbsolutePaths(paths), word))};
}

// Sends the files and the bring-forward request; false when no instance took them.
bool HandOver(const std::string& socketPath, const std::vector<std::string>& arguments,
              const std::vector<std::string>& imported) {
    auto answer = quill::SendHandOverMessage(socketPath, HandOverFor(arguments, imported),
                                             kHandOverTimeoutMs);
    if (answer != 1u) {
        return false;
    }
    // The launcher's activation token was meant for this process's window, which never
    // comes: the running instance raises its own with it.
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    quill::SendHandOverMessage(socketPath, quill::BringForwardMessage(token ? token : ""),
                               kHandOverTimeoutMs);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    quill::UploaderStore uploaders(quill::UploadersFolderFor(quill::UserConfigPath()));
    const std::vector<std::string> importedNames = quill::ServiceNamesOf(uploaders.List());
    const quill::Invocation invocation = quill::ParseInvocation(
        std::vector<std::string>(argv + std::min(argc, 1), argv + argc), importedNames);
    if (quill::ProgramFor(invocation.mode) != std::string(quill::kWindowProgram)) {
        quill::ExecCompanionProgram(quill::kCommand, argv);
        return quill::kExitFailure;
    }
    // An uploader file opened from the desktop travels with the other files: the window
    // that takes them (this one or the running instance) asks before importing it.
    const std::vector<std::string>& operands = invocation.arguments;
    // Qt sees only the program's name: every argument is ours, and a file named like one of
    // Qt's own options stays a file.
    int qtArgc = 1;

    std::string runtimeFolder;
    try {
        runtimeFolder = quill::RuntimeFolder();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    std::optional<quill::InstanceLock> lock;
    if (!runtimeFolder.empty()) {
        lock.emplace(runtimeFolder + "/QuilletUploader.lock");
    }
    const bool extraInstance = lock && lock->extraInstance();
    const std::string socketPath = quill::HandOverSocketPath(runtimeFolder);
    if (invocation.mode == quill::RunMode::HandOver && extraInstance &&
        HandOver(socketPath, operands, importedNames)) {
        return quill::kExitSuccess;
    }
    std::optional<quill::CommandId> command;
    std::vector<std::string> files = operands;
    if (invocation.mode == quill::RunMode::Capture) {
        const std::string& word = invocation.arguments.front();
        if (extraInstance &&
            quill::SendHandOverMessage(socketPath,
                                       {quill::HandOverKind::Capture, quill::kHandOverTag, word},
                                       kHandOverTimeoutMs) == 1u) {
            return quill::kExitSuccess;
        }
        command = quill::CommandForWord(word);
        files.clear();
    }
    std::vector<std::string> editFiles;
    if (invocation.mode == quill::RunMode::Edit) {
        // The running instance opens an editor window of its own for each; its main window
        // stays where it is.
        editFiles = AbsolutePaths(operands);
        if (extraInstance && quill::SendHandOverMessage(socketPath, quill::EditMessage(editFiles),
                                                        kHandOverTimeoutMs) == 1u) {
            return quill::kExitSuccess;
        }
        files.clear();
    }

    QApplication app(qtArgc, argv);
    quill::DeclareDesktopIdentity();

    quill::GuiProgram program(extraInstance, files, command, editFiles);
    quill::MainWindow& form = program.Form();
    quill::TestStateDump::CreateIfRequested(form, program.Uploads());
    // Listening before the window shows: whoever sees the window can hand files over to it.
    std::unique_ptr<quill::HandOverServer> server;
    if (!extraInstance && !runtimeFolder.empty()) {
        server = std::make_unique<quill::HandOverServer>([&](const quill::HandOverMessage& m) {
            quill::Guarded(program.UserPrompts(), [&] {
                program.ReloadUploadersIfChanged();
                quill::HandleHandOverMessage(m, form, quill::IsExistingFile,
                                             program.ImportedServices());
            });
        });
        if (!server->Listen(socketPath)) {
            std::fprintf(stderr, "cannot listen for hand-overs at %s\n", socketPath.c_str());
        }
    }
    form.show();

    const int rc = QApplication::exec();
    program.SaveAtExit();
    return rc;
}
