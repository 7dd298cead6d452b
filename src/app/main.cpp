// quill-uploader [FILES...] [imgur|imageshack]
// quill-uploader --hand-over [FILES...] [imgur|imageshack]
//   hands the files to the running instance and brings it forward; starts normally when
//   none runs (what desktop launchers and file managers call).
#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_folders.h"
#include "app/app_info.h"
#include "app/gui/hand_over_server.h"
#include "app/gui/main_form.h"
#include "app/gui/test_state_dump.h"
#include "app/gui/window_behaviour.h"
#include "app/hand_over_protocol.h"
#include "app/instance_lock.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_prompts.h"
#include "platform/x11/composite.h"
#include "settings/endpoints_store.h"
#include "settings/folders.h"
#include "settings/gui/settings_form.h"
#include "settings/gui/window_geometry.h"
#include "settings/ini_file_store.h"

namespace {

struct Invocation {
    bool handOver = false;
    std::vector<std::string> arguments;  // files and service word
};

Invocation ReadInvocation(int argc, char** argv) {
    Invocation invocation;
    int first = 1;
    if (argc > 1 && std::string(argv[1]) == "--hand-over") {
        invocation.handOver = true;
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        invocation.arguments.emplace_back(argv[i]);
    }
    return invocation;
}

// The running instance works in another folder: send absolute paths.
quill::HandOverMessage HandOverFor(const std::vector<std::string>& arguments) {
    std::vector<std::string> paths = arguments;
    std::string word;
    if (!paths.empty() && quill::ServiceIndexForWord(paths.back())) {
        word = paths.back();
        paths.pop_back();
    }
    for (std::string& path : paths) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(path, ec);
        if (!ec) {
            path = absolute.string();
        }
    }
    return {quill::HandOverKind::CopyData, quill::kHandOverTag,
            quill::PayloadBytes(quill::BuildHandOverPayload(paths, word))};
}

// Whether the window picker can show live thumbnails: only on X11, through Qt's connection.
bool CompositionAvailable() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr && quill::CompositeExtensionAvailable(x11->connection());
}

// Sends the files and the bring-forward request; false when no instance took them.
bool HandOver(const std::string& socketPath, const std::vector<std::string>& arguments) {
    constexpr int kTimeoutMs = 5000;
    auto answer = quill::SendHandOverMessage(socketPath, HandOverFor(arguments), kTimeoutMs);
    if (answer != 1u) {
        return false;
    }
    quill::SendHandOverMessage(
        socketPath, {quill::HandOverKind::BringForward, quill::kHandOverTag, ""}, kTimeoutMs);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const Invocation invocation = ReadInvocation(argc, argv);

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
    if (invocation.handOver && extraInstance && HandOver(socketPath, invocation.arguments)) {
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quill-uploader"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(quill::kApplicationTitle));

    quill::QtPrompts prompts;
    quill::QtClipboard clipboard;
    quill::QtShell shell;
    quill::QtLocale locale;
    quill::IniFileStore store(quill::IniFileStore::DefaultPath());
    if (!store.loadError().empty()) {
        prompts.ShowError(store.loadError());
    }
    quill::AppFolders folders = quill::CreateAppFolders(quill::UserDataPath(), prompts);
    quill::TSettings settings(store, prompts, folders.appDataFolder);

    // The upload dispatcher, the version check and the log list are wired in here as they
    // come; until the dispatcher is, queued files wait in the pending list.
    quill::MainFormDeps deps{.prompts = prompts,
                             .clipboard = clipboard,
                             .locale = locale,
                             .store = store,
                             .settings = settings,
                             .settingsWindow = &settings,
                             .folders = folders,
                             .extraInstance = extraInstance,
                             .taskbarAvailable = QDBusConnection::sessionBus().isConnected(),
                             .compositionAvailable = CompositionAvailable(),
                             .arguments = invocation.arguments,
                             .uploader = nullptr,
                             .checkVersion = {},
                             .logList = nullptr};
    quill::TQuilletMainForm form(std::move(deps));
    prompts.SetParent(&form);
    quill::InstallWindowBehaviour(form, prompts, clipboard, shell, quill::LoadEndpoints(store));
    quill::TestStateDump::CreateIfRequested(form);
    form.show();

    std::unique_ptr<quill::HandOverServer> server;
    if (!extraInstance && !runtimeFolder.empty()) {
        server = std::make_unique<quill::HandOverServer>([&](const quill::HandOverMessage& m) {
            quill::Guarded(prompts,
                           [&] { quill::HandleHandOverMessage(m, form, quill::IsExistingFile); });
        });
        if (!server->Listen(socketPath)) {
            std::fprintf(stderr, "cannot listen for hand-overs at %s\n", socketPath.c_str());
        }
    }

    const int rc = QApplication::exec();
    form.SaveAtExit();
    settings.SaveAtExit();
    return rc;
}
