#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/gui/main_window.h"
#include "platform/fake/fake_ports.h"
#include "platform/guarded.h"
#include "queue/gui/pump_timer.h"
#include "queue/pending_queue.h"
#include "queue/upload_pump.h"
#include "settings/option_values.h"

namespace quill::testing {

// Stands in for the upload path behind the pump: records the files handed over and answers
// whether an upload runs from a field the test sets.
struct RecordingStarter : UploadStarter {
    std::vector<std::string> started;
    bool uploading = false;
    int aborts = 0;
    void SetUpload(const UploadRequest& request) override { started.push_back(request.path); }
    bool Uploading() const override { return uploading; }
    void AbortUpload() override { ++aborts; }
};

// The main window's dependencies with fakes for the desktop: recording prompts, clipboard
// and store, default settings, a real queue and pump (on the Qt timer) that hand files to a
// recording starter, and the commands of a session (X11 without Composite unless given),
// whose work the harness records. Make() builds the window on them.
struct MainWindowHarness {
    explicit MainWindowHarness(SessionCapabilities offers = {.liveThumbnails = {Lack::Composite}})
        : session(offers) {}

    fake::FakePrompts prompts;
    fake::FakeClipboard clipboard;
    fake::FakeKeyValueStore store;
    FixedOptions settings;
    UploaderStore uploaders{"/nonexistent/quill-test-uploaders/"};  // a test may point it elsewhere
    PendingQueue queue{"."};
    RecordingStarter starter;
    QtPumpTimer timer{[this] { Guarded(prompts, [this] { pump.Tick(); }); }};
    UploadPump pump{queue, timer,
                    UploadPump::Hooks{[this] { return settings.Current().OptCloseApp; }, [] {}},
                    starter};
    SessionCapabilities session;
    CommandRouter commands{prompts};
    CommandStates commandStates{session};
    int captureFolderOpenings = 0;
    std::vector<CaptureKind> captureRequests;  // what the capture commands asked for
    int hotkeyArmings = 0;                     // runs of ArmHotkey
    std::optional<CommandId> startupCommand;
    std::vector<std::string> offeredUploaders;  // uploader files offered for import
    std::vector<std::string> editFiles;         // `--edit` at start-up
    std::vector<std::string> edited;            // files the window opened in the editor

    std::unique_ptr<MainWindow> Make(bool extraInstance = false,
                                     std::vector<std::string> arguments = {}) {
        for (const Command& command : CommandTable()) {
            if (command.capture != CaptureKind::None) {
                commands.Set(command.id,
                             [this, kind = command.capture] { captureRequests.push_back(kind); });
            }
        }
        commands.Set(CommandId::ArmHotkey, [this] { ++hotkeyArmings; });
        commands.Set(CommandId::OpenCapturesFolder, [this] { ++captureFolderOpenings; });
        return std::make_unique<MainWindow>(MainWindowDeps{
            .prompts = prompts,
            .store = store,
            .settings = settings,
            .settingsWindow = nullptr,
            .folders = {"/d/", "/d/Captures/"},
            .extraInstance = extraInstance,
            .taskbarAvailable = false,
            .commands = commands,
            .commandStates = commandStates,
            .arguments = std::move(arguments),
            .queue = queue,
            .pump = pump,
            .checkVersion = {},
            .checkVersionAtStartUp = {},
            .logList = nullptr,
            .preview = nullptr,
            .startupCommand = startupCommand,
            .editFiles = editFiles,
            .editFile = [this](const std::string& path) { edited.push_back(path); },
            .importedServices = {},
            .uploaders = uploaders,
            .importUploaders =
                [this](const std::vector<std::string>& files) {
                    offeredUploaders.insert(offeredUploaders.end(), files.begin(), files.end());
                }});
    }
};

}  // namespace quill::testing
