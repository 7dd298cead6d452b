#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_folders.h"
#include "app/command_router.h"
#include "app/command_states.h"
#include "app/edit_keeping.h"
#include "app/gui/capture_ports_for_session.h"
#include "app/upload_adapters.h"
#include "capture/capture_ports.h"
#include "imaging/process_resize.h"
#include "log/log_commands.h"
#include "log/removal_pages.h"
#include "log/upload_log.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_placeholder_prompts.h"
#include "platform/qt/qt_prompts.h"
#include "queue/gui/pump_timer.h"
#include "queue/pending_queue.h"
#include "queue/upload_pump.h"
#include "settings/endpoints.h"
#include "settings/gui/settings_window.h"
#include "settings/ini_file_store.h"
#include "upload/curl/curl_transport.h"
#include "upload/custom/uploader_store.h"
#include "upload/gui/uploaders_panel.h"
#include "upload/http_client.h"
#include "upload/upload_notices.h"
#include "upload/upload_stack.h"
#include "upload/uploader_commands.h"
#include "upload/version_check.h"

namespace quill {

class CaptureStack;
class DesktopNotifier;
class EditArchive;
class FileEdit;
class LauncherEntryProgress;
class MainWindowCaptureWindow;
class MainWindowUploadView;
class PreviewPane;
class MainWindow;
class WindowCaptureEditor;
class WindowPictureEditor;

// The windowed program wired together: the desktop's ports, the options file and settings
// window, the upload log and its panel, the preview, the pending queue and its pump, the
// main window, the upload path on HttpCli1, the version check on HttpCli2 and capture. It
// is the pump's way to the upload path, which is built after the window it shows on, and
// capture's way to the queue, the pump and the upload state.
class GuiProgram : private UploadStarter, private CaptureUploads {
public:
    // `startupCommand`: `--capture WORD` when no instance ran; `editFiles`: `--edit FILE...`.
    GuiProgram(bool extraInstance, std::vector<std::string> arguments,
               std::optional<CommandId> startupCommand = std::nullopt,
               std::vector<std::string> editFiles = {});
    ~GuiProgram() override;
    GuiProgram(const GuiProgram&) = delete;
    GuiProgram& operator=(const GuiProgram&) = delete;

    MainWindow& Form() { return *form_; }
    Prompts& UserPrompts() { return prompts_; }
    // What the uploads so far left behind.
    const UploadState& Uploads() const { return stack_->State(); }
    // At exit: both windows save when nothing was saved since their values were restored.
    void SaveAtExit();
    // The imported uploaders' service names as the program uses them now.
    const std::vector<std::string>& ImportedServices() const { return importedServices_; }
    // Takes up uploaders imported or removed by another process (a double-clicked .sxcu
    // file), unless a picture is being sent.
    void ReloadUploadersIfChanged();

private:
    // UploadStarter
    void SetUpload(const UploadRequest& request) override;
    bool Uploading() const override;
    void AbortUpload() override;
    // CaptureUploads
    void SetLastFileName(const std::string& label) override;
    void AddFileToList(const std::string& path) override;
    void StartPump() override;

    void BuildCapture();
    // The finished edits kept to be opened again: expired at start-up, forgotten from the
    // settings window.
    void BuildEditArchive();
    EditKeeping Keeping();
    // The editor: on captures (when the option says so) and on files (EditFile).
    void BuildEditing();
    // Opens a picture file in the editor; its result goes the capture's way.
    void EditFile(const std::string& path);
    void BuildFollowUps(bool extraInstance);
    // The upload client's limits, its deadline from the settings window's UploadTimeout.
    HttpLimits UploadLimits();
    void BuildUploaders();
    void UploadersChanged();
    // Before the selector falls back from an uploader that goes: the file being handled and
    // the waiting ones that leave their service to the selector stay with that uploader.
    void KeepWaitingFilesWithTheirUploader(const std::vector<std::string>& names);
    void SetImgurV3(const UploadersPanel::ImgurV3Values& values);
    UploadOutcome TestUploader(const std::string& serviceName);

    // The work of the commands the window does not do itself.
    void SetCommands();
    void WireWindowCommands();
    void CopyImage();

    QtPrompts prompts_;
    QtPlaceholderPrompts placeholderPrompts_;
    QtClipboard clipboard_;
    QtLocale locale_;
    QtShell shell_;
    QtWaiter waiter_;
    CurlTransportMaker http_;
    IniFileStore store_;
    UploaderStore uploaders_;
    std::vector<std::string> importedServices_;
    AppFolders folders_;
    SettingsWindow settings_;
    Endpoints endpoints_;
    std::unique_ptr<LauncherEntryProgress> launcherEntry_;  // none without a session bus
    UploadLog log_;
    UploadLogRows logRows_;
    RemovalPages removalPages_;
    LogCommands logCommands_;
    DecodedPictureCache decoded_;  // the preview's pictures, for the size optimisation
    PictureOptimizer pictures_;
    PreviewPane* previewPane_;  // owned by the main window
    PendingQueue queue_;
    QtPumpTimer pumpTimer_;
    UploadPump pump_;
    CapturePortsForSession capturePorts_;
    CommandRouter commands_;
    CommandStates commandStates_;
    std::unique_ptr<MainWindow> form_;
    std::unique_ptr<MainWindowUploadView> view_;
    std::unique_ptr<UploadStack> stack_;
    std::unique_ptr<DesktopNotifier> notifier_;  // none without a session bus
    std::unique_ptr<UploadNotices> notices_;
    std::unique_ptr<UploadFollowUps> followUps_;
    HttpClient versionHttp_;
    std::unique_ptr<VersionChecker> versionChecker_;
    std::unique_ptr<MainWindowCaptureWindow> captureWindow_;
    std::unique_ptr<EditArchive> editArchive_;
    std::unique_ptr<WindowCaptureEditor> captureEditor_;
    std::unique_ptr<CaptureStack> capture_;
    std::unique_ptr<WindowPictureEditor> pictureEditor_;
    std::unique_ptr<FileEdit> fileEdit_;
    std::unique_ptr<UploaderCommands> uploaderCommands_;
    UploadersPanel* uploadersPanel_ = nullptr;  // owned by the settings window
};

}  // namespace quill
