#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/app_folders.h"
#include "app/upload_adapters.h"
#include "imaging/process_resize.h"
#include "log/log_commands.h"
#include "log/upload_log.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_prompts.h"
#include "settings/endpoints.h"
#include "settings/gui/settings_form.h"
#include "settings/ini_file_store.h"
#include "upload/http_client.h"
#include "upload/upload_stack.h"
#include "upload/version_check.h"

namespace quill {

class LauncherEntryProgress;
class LogPanel;
class MainFormUploadView;
class PanePreview;
class PreviewPane;
class TQuilletMainForm;

// The windowed program wired together: the desktop's ports, the options file and settings
// window, the upload log and its panel, the preview, the main window, the upload path on
// HttpCli1 and the version check on HttpCli2.
class GuiProgram {
public:
    GuiProgram(bool extraInstance, std::vector<std::string> arguments);
    ~GuiProgram();
    GuiProgram(const GuiProgram&) = delete;
    GuiProgram& operator=(const GuiProgram&) = delete;

    TQuilletMainForm& Form() { return *form_; }
    Prompts& UserPrompts() { return prompts_; }
    // At exit: both windows save when nothing was saved since their values were restored.
    void SaveAtExit();

private:
    void WireWindowCommands();
    void CopyImage();

    QtPrompts prompts_;
    QtClipboard clipboard_;
    QtLocale locale_;
    QtShell shell_;
    QtWaiter waiter_;
    IniFileStore store_;
    AppFolders folders_;
    TSettings settings_;
    Endpoints endpoints_;
    std::unique_ptr<LauncherEntryProgress> launcherEntry_;  // none without a session bus
    UploadLog log_;
    UploadLogRows logRows_;
    LogCommands logCommands_;
    PictureOptimizer pictures_;
    ResizingOptimizer optimizer_;
    PreviewPane* previewPane_;  // owned by the main window
    std::unique_ptr<TQuilletMainForm> form_;
    std::unique_ptr<MainFormUploadView> view_;
    std::unique_ptr<PanePreview> preview_;
    std::unique_ptr<UploadStack> stack_;
    std::unique_ptr<DispatcherStarter> starter_;
    HttpClient httpCli2_;
    std::unique_ptr<VersionChecker> versionChecker_;
};

}  // namespace quill
