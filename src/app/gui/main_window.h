#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_folders.h"
#include "app/command_router.h"
#include "app/command_states.h"
#include "app/gui/main_window_controls.h"
#include "app/hand_over_commands.h"
#include "app/window_size_rules.h"
#include "platform/key_value_store.h"
#include "platform/prompts.h"
#include "queue/pending_queue.h"
#include "queue/upload_pump.h"
#include "settings/form_storage.h"
#include "settings/option_values.h"
#include "upload/custom/uploader_store.h"

class QProgressBar;
class QStatusBar;
class QTreeWidget;

namespace quill {

class LogPanel;
class QueuePanel;
class WindowResizer;

// What the main window needs; the GUI program builds it.
struct MainWindowDeps {
    Prompts& prompts;
    KeyValueStore& store;
    const OptionsSource& settings;  // the settings window's options (OptCloseApp, ...)
    QWidget* settingsWindow;        // shown, modeless, by ButtonSettings; may be null
    AppFolders folders;
    bool extraInstance = false;
    bool taskbarAvailable = false;
    // The tool buttons run their commands here and follow their availability. The window
    // sets the commands it does itself: SelectFiles, OpenSettings, RestoreWindow and Exit.
    CommandRouter& commands;
    CommandStates& commandStates;
    std::vector<std::string> arguments;  // command-line files and service word
    PendingQueue& queue;                 // shown in FilesList
    UploadPump& pump;                    // started after files are added; Cancel aborts through it
    std::function<void()> checkVersion;  // Button1; may be empty
    std::function<void()> checkVersionAtStartUp;  // Timer1's check; may be empty
    LogPanel* logList = nullptr;  // the log panel holding ListView1; an empty list when null
    QWidget* preview = nullptr;   // Image1; an empty picture when null
    // `--capture WORD` when no instance ran: run once the window is up.
    std::optional<CommandId> startupCommand;
    // `--edit FILE...` when no instance ran: opened in the editor once the window is up.
    std::vector<std::string> editFiles;
    // Opens a picture file in the editor (the file flow); nothing happens when empty.
    std::function<void(const std::string&)> editFile;
    // The imported uploaders' service names: ComboBox1's entries after the built-in ones.
    std::vector<std::string> importedServices;
    // The imported uploaders' folder: says why a stored selection of one cannot be used.
    const UploaderStore& uploaders;
    // Offers custom uploader files from outside (command line, hand-over) for import, asking
    // first; nothing is imported when empty.
    std::function<void(const std::vector<std::string>&)> importUploaders;
};

// The main window: the tool buttons, status line and progress, the preview, the pending
// list and the log area. It shows the core objects' state and forwards commands to them.
class MainWindow : public QWidget, public HandOverTarget, private WindowLayout {
    Q_OBJECT

public:
    explicit MainWindow(MainWindowDeps deps, QWidget* parent = nullptr);
    ~MainWindow() override;

    // HandOverTarget: the command line and other processes act through these.
    void QueueFile(const std::string& path) override;
    void ImportUploaders(const std::vector<std::string>& files) override;
    void SelectService(int index) override;
    void StartPump() override;
    void BringForward(const std::string& activationToken) override;
    void RunCommand(CommandId id) override;
    void EditFile(const std::string& path) override;
    // The activation token the last bring-forward request carried (for the test state dump).
    const std::string& LastActivationToken() const { return lastActivationToken_; }

    // The controls, for the program's wiring and the window's adapters.
    const MainWindowControls& Controls() const { return controls_; }
    QTreeWidget* FilesList() const;  // the pending list

    PendingQueue& Queue() { return deps_.queue; }
    int SelectedService() const;  // ComboBox1 (upload/service_list.h)
    // Shows these imported uploaders after the built-in entries; the selection stays on
    // its entry while that exists.
    void SetImportedServices(const std::vector<std::string>& names);
    bool DirectLink() const;                      // the "Direct Link" check box
    void SetStatusText(const std::string& text);  // Label1
    std::string StatusText() const;
    void SetStatusBarText(const std::string& text);  // StatusBar1
    QProgressBar* ProgressBar() const;               // ProgressBarVista1
    void SetCancelEnabled(bool enabled);             // ButtonCancel
    bool ExtraInstance() const { return deps_.extraInstance; }
    bool TaskbarAvailable() const { return deps_.taskbarAvailable; }
    const AppFolders& Folders() const { return deps_.folders; }
    // PopupMenu2's tag: 1 once the area-capture hint was shown.
    int AreaHintTag() const { return areaHintTag_; }
    void SetAreaHintTag(int tag) { areaHintTag_ = tag; }

    // The main window's persisted values as they stand.
    MainWindowOptions StoredValues() const;
    // At exit: saves when nothing was saved since the values were restored.
    void SaveAtExit();

    // Commands.
    void SelectFiles();
    void CancelUpload();
    void CancelAllUploads();
    void AddDroppedFiles(const std::vector<std::string>& paths);
    void ShowHideLog();  // MNImgButton1

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // WindowLayout
    int Width() const override { return width(); }
    int Height() const override { return height(); }
    void SetWidth(int width) override;

    // The tool buttons' enabled states and hints as their commands' availability says.
    void ApplyAvailability();
    void ApplyExtraInstance();
    void SetOwnCommands();
    void OpenSettings();
    void RestoreStoredValues();
    void SaveStoredValues();
    void StartupTick();
    void WireCommands();
    template <typename Work>
    void Guard(Work&& work);

    MainWindowDeps deps_;
    FormStorage storage_;
    QTimer startupTimer_;  // Timer1: start-up work once the window is visible
    MainWindowControls controls_;
    QueuePanel* queuePanel_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    WindowResizer* resizer_ = nullptr;  // size changes of the shown window
    int areaHintTag_ = 0;
    std::string lastActivationToken_;
    bool broughtForward_ = false;
    bool shownOnce_ = false;
    std::string serviceProblem_;  // why the stored service is not selected; told once up
    CommandStates::Subscription availability_;
};

}  // namespace quill
