// quill-uploader [FILES...] [imgur|imageshack]
// quill-uploader --hand-over [FILES...] [imgur|imageshack]
//   hands the files to the running instance and brings it forward; starts normally when
//   none runs (what desktop launchers and file managers call).
// quill-uploader --upload [--service imgur|imageshack] PATH...
//   sends the pictures without a window (and without a display) and prints their links.
// quill-uploader --capture area|window|active|clipboard
//   asks the running instance for that capture, as its tool button would (what a desktop
//   shortcut calls); starts an instance that makes it when none runs. `window` opens the
//   window picker; `active` captures the window that is active when the request arrives.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_folders.h"
#include "app/app_info.h"
#include "app/gui/gui_program.h"
#include "app/gui/main_form.h"
#include "app/gui/test_state_dump.h"
#include "app/hand_over_commands.h"
#include "app/headless_program.h"
#include "app/instance_lock.h"
#include "platform/guarded.h"
#include "platform/hand_over_protocol.h"
#include "platform/qt/hand_over_server.h"
#include "platform/qt/qt_desktop.h"

namespace {

struct Invocation {
    bool handOver = false;
    bool headless = false;               // --upload: arguments start with "--upload"
    std::vector<std::string> arguments;  // files and service word
    std::string captureWord;             // --capture WORD
    std::optional<quill::CaptureKind> capture;
};

Invocation ReadInvocation(int argc, char** argv) {
    Invocation invocation;
    int first = 1;
    if (argc > 1 && std::string(argv[1]) == "--capture") {
        if (argc == 3) {
            invocation.captureWord = argv[2];
            invocation.capture = quill::CaptureKindForWord(invocation.captureWord);
        }
        if (!invocation.capture) {
            std::fprintf(stderr, "usage: quill-uploader --capture area|window|active|clipboard\n");
            std::exit(2);
        }
        return invocation;
    }
    if (argc > 1 && std::string(argv[1]) == "--hand-over") {
        invocation.handOver = true;
        first = 2;
    } else if (argc > 1 && std::string(argv[1]) == "--upload") {
        invocation.headless = true;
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
    if (invocation.capture && extraInstance &&
        quill::SendHandOverMessage(
            socketPath, {quill::HandOverKind::Capture, quill::kHandOverTag, invocation.captureWord},
            5000) == 1u) {
        return 0;
    }

    if (invocation.headless) {
        // No display needed: a core application gives the locale its regional formats.
        QCoreApplication app(argc, argv);
        quill::QtLocale locale;
        try {
            return quill::RunHeadlessProgram(invocation.arguments, {.locale = locale,
                                                                    .extraInstance = extraInstance,
                                                                    .out = std::cout,
                                                                    .err = std::cerr});
        } catch (const std::exception& e) {
            std::cerr << e.what() << '\n';
            return 1;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quill-uploader"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(quill::kApplicationTitle));

    quill::GuiProgram program(extraInstance, invocation.arguments, invocation.capture);
    quill::TQuilletMainForm& form = program.Form();
    quill::TestStateDump::CreateIfRequested(form, program.Uploads());
    form.show();

    std::unique_ptr<quill::HandOverServer> server;
    if (!extraInstance && !runtimeFolder.empty()) {
        server = std::make_unique<quill::HandOverServer>([&](const quill::HandOverMessage& m) {
            quill::Guarded(program.UserPrompts(),
                           [&] { quill::HandleHandOverMessage(m, form, quill::IsExistingFile); });
        });
        if (!server->Listen(socketPath)) {
            std::fprintf(stderr, "cannot listen for hand-overs at %s\n", socketPath.c_str());
        }
    }

    const int rc = QApplication::exec();
    program.SaveAtExit();
    return rc;
}
