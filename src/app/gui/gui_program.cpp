/*
 * Builds and wires the windowed program in its constructor. Stores, settings, log, preview, queue
 * and pump are built first, as members. The body then builds the main window, the upload stack and
 * the version checker, then runs the Build steps, each reading members built before it. The object
 * is the pump's UploadStarter and capture's CaptureUploads, and it passes each of those calls to
 * the stack's dispatcher, the queue or the pump. Uploader imports and removals come back through
 * UploadersChanged, which refreshes the selector's names and the stack's custom services together.
 */
#include "app/gui/gui_program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <algorithm>
#include <cstdio>

#include "annotate/edit_archive.h"
#include "app/app_info.h"
#include "app/file_edit.h"
#include "app/gui/main_window.h"
#include "app/gui/picture_editing.h"
#include "app/gui/window_adapters.h"
#include "app/gui/window_behaviour.h"
#include "app/program_options.h"
#include "app/service_selection.h"
#include "capture/gui/capture_stack.h"
#include "imaging/capture_naming.h"
#include "imaging/gui/preview_pane.h"
#include "imaging/png_codec.h"
#include "imaging/temp_folder.h"
#include "log/gui/log_panel.h"
#include "platform/dbus/desktop_notifier.h"
#include "platform/dbus/launcher_entry.h"
#include "platform/guarded.h"
#include "settings/endpoints_store.h"
#include "settings/folders.h"
#include "support/file_io.h"
#include "upload/service_list.h"

namespace quill {

namespace {
// Reports an options file that could not be read, then finds (and creates) the folders.
AppFolders StartUpFolders(const IniFileStore& store, Prompts& prompts) {
    // A failed options file is reported, but start-up goes on and the folders are still made under
    // UserDataPath.
    if (!store.loadError().empty()) {
        prompts.ShowError(store.loadError());
    }
    return CreateAppFolders(UserDataPath(), prompts);
}
}  // namespace

// Members are built in their declaration order in the header, not in this list's order. The
// lambdas here capture only this and read form_, pump_ or settings_ when called, after the body
// has built them. The pump gets *this before stack_ exists.
GuiProgram::GuiProgram(bool extraInstance, std::vector<std::string> arguments,
                       std::optional<CommandId> startupCommand, std::vector<std::string> editFiles)
    : prompts_(kApplicationTitle),
      store_(IniFileStore::DefaultPath(), &waiter_),
      uploaders_(UploadersFolderFor(UserConfigPath())),
      folders_(StartUpFolders(store_, prompts_)),
      settings_(store_, prompts_, folders_.appDataFolder),
      endpoints_(LoadEndpoints(store_)),
      launcherEntry_(LauncherEntryProgress::SessionBusAvailable()
                         ? std::make_unique<LauncherEntryProgress>(QDBusConnection::sessionBus())
                         : nullptr),
      log_(folders_.appDataFolder, extraInstance, locale_, prompts_, &waiter_),
      logRows_(log_),
      removalPages_(folders_.appDataFolder, extraInstance, prompts_, &waiter_),
      logCommands_(log_, prompts_, shell_, clipboard_, extraInstance ? nullptr : &removalPages_,
                   &waiter_),
      pictures_([this] { return ResizeOptionsFrom(settings_.Current()); }, waiter_,
                [this](const std::string& text) { form_->SetStatusText(text); }, &decoded_),
      previewPane_(new PreviewPane(waiter_, &decoded_)),
      queue_(PendingQueue::DecimalSeparatorOf(locale_)),
      pumpTimer_([this] { Guarded(prompts_, [this] { pump_.Tick(); }); }),
      pump_(queue_, pumpTimer_,
            UploadPump::Hooks{[this] { return settings_.Current().OptCloseApp; },
                              [] { QApplication::quit(); }},
            *this),
      commands_(prompts_),
      commandStates_(capturePorts_.Capabilities()),
      versionHttp_(HttpProfile::VersionCheck(), waiter_, http_) {
    // The log and the removal pages are read before the log panel is built on log_ and the log
    // commands are used.
    Guarded(prompts_, [this] {  // nothing in an extra instance
        log_.LoadLoggingLog();
        removalPages_.Load();
    });
    // The log panel and the preview pane open files through EditFile, which needs fileEdit_;
    // BuildEditing creates it later in this constructor, before any entry can be picked.
    auto* logPanel = new LogPanel(log_, logCommands_, prompts_);
    logPanel->AddEditEntry([this](const std::string& path) { EditFile(path); });
    previewPane_->AddEditEntry([this](const std::string& path) { EditFile(path); });
    // checkVersion and importUploaders call versionChecker_ and uploaderCommands_, which are still
    // null here; both are set later in this constructor.
    form_ = std::make_unique<MainWindow>(MainWindowDeps{
        .prompts = prompts_,
        .store = store_,
        .settings = settings_,
        .settingsWindow = &settings_,
        .folders = folders_,
        .extraInstance = extraInstance,
        .taskbarAvailable = launcherEntry_ != nullptr,
        .commands = commands_,
        .commandStates = commandStates_,
        .arguments = std::move(arguments),
        .queue = queue_,
        .pump = pump_,
        .checkVersion = [this] { versionChecker_->CheckVersion(); },
        .checkVersionAtStartUp = [this] { versionChecker_->CheckVersionAtStartUp(); },
        .logList = logPanel,
        .preview = previewPane_,
        .startupCommand = startupCommand,
        .editFiles = std::move(editFiles),
        .editFile = [this](const std::string& path) { EditFile(path); },
        .importedServices = {},
        .uploaders = uploaders_,
        .importUploaders =
            [this](const std::vector<std::string>& files) {
                uploaderCommands_->ImportFromOutside(files);
            },
    });
    // From here on, dialogs from both prompt objects are parented to the main window.
    prompts_.SetParent(form_.get());
    placeholderPrompts_.SetParent(form_.get());
    // The uploader list is read once here, and the same entries give the selector its names and
    // the stack its custom services, so their indices agree.
    std::vector<UploaderStore::Entry> uploaders = uploaders_.List();
    importedServices_ = ServiceNamesOf(uploaders);
    form_->SetImportedServices(importedServices_);

    view_ = std::make_unique<MainWindowUploadView>(*form_);
    // In an extra instance the stack gets no log rows, just as the log commands get no removal
    // pages there; the upload deadline is read per upload through UploadLimits.
    stack_ = std::make_unique<UploadStack>(
        UploadStack::Ports{prompts_, shell_, clipboard_, launcherEntry_.get(), waiter_, locale_,
                           http_},
        endpoints_,
        UploadStack::Collaborators{
            *view_, pictures_, *previewPane_, extraInstance ? nullptr : &logRows_,
            [this] { return UploadOptionsFrom(settings_.Current()); }, TempFolder()},
        UploadLimits(), CustomUploadServices{std::move(uploaders), &placeholderPrompts_});
    versionChecker_ = std::make_unique<VersionChecker>(versionHttp_, endpoints_, prompts_, shell_,
                                                       *view_, [] { QApplication::quit(); });
    // Order matters: BuildFollowUps needs stack_, BuildCapture takes Keeping() and so needs
    // editArchive_, BuildEditing reads capture_'s namer and tail, and SetCommands binds lambdas
    // that call capture_.
    BuildFollowUps(extraInstance);
    BuildEditArchive();
    BuildCapture();
    BuildEditing();
    BuildUploaders();
    SetCommands();
    WireWindowCommands();
    // Plain GNOME shows no tray; a panel that starts later may bring one.
    auto trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    settings_.SetTrayAvailability(trayAvailable);
    InstallWindowBehaviour(*form_, commands_, commandStates_, clipboard_, shell_, endpoints_,
                           stack_->State(), trayAvailable);
}

// Every command-table entry with a capture kind is routed to the capture flow; the kind is copied
// into each lambda, so each command requests its own kind.
void GuiProgram::SetCommands() {
    for (const Command& command : CommandTable()) {
        if (command.capture != CaptureKind::None) {
            commands_.Set(command.id,
                          [this, kind = command.capture] { capture_->Flow().Request(kind); });
        }
    }
    commands_.Set(CommandId::ArmHotkey, [this] { capture_->ArmHotkey(); });
    commands_.Set(CommandId::OpenCapturesFolder,
                  [this] { logCommands_.OpenCapturesFolder(settings_.CapturesFolder()); });
    commands_.Set(CommandId::CopyImage, [this] { CopyImage(); });
}

// Desktop notices need the session bus. Without it notifier_ and notices_ stay null, and the
// follow-ups get a null notices pointer, as they get null removal pages in an extra instance.
void GuiProgram::BuildFollowUps(bool extraInstance) {
    if (LauncherEntryProgress::SessionBusAvailable()) {
        notifier_ = std::make_unique<DesktopNotifier>(QDBusConnection::sessionBus(),
                                                      QStringLiteral("Quill Uploader"),
                                                      QString::fromLatin1(kApplicationId));
        notices_ = std::make_unique<UploadNotices>(UploadNotices::Deps{
            *notifier_, shell_, clipboard_, [this] {
                // Read at each notice: whether the main window is active and the notify option, as
                // they are at that moment.
                return NoticeConditions{form_->isActiveWindow(), settings_.Current().OptNotify};
            }});
    }
    followUps_ = std::make_unique<UploadFollowUps>(extraInstance ? nullptr : &removalPages_,
                                                   notices_.get(), prompts_);
    // From here on, the dispatcher reports its uploads to the follow-ups.
    stack_->Dispatcher().SetListener(followUps_.get());
}

// Capture sends its files through this object's CaptureUploads side. In the collaborators,
// enableHotkeyButton inverts its flag: enabling the button clears the hot-key arming state in
// commandStates_.
void GuiProgram::BuildCapture() {
    captureWindow_ = std::make_unique<MainWindowCaptureWindow>(*form_);
    captureEditor_ = std::make_unique<WindowCaptureEditor>(
        [this] { return settings_.Current().OptEditCaptures; }, store_, waiter_, prompts_,
        Keeping());
    capture_ = std::make_unique<CaptureStack>(
        CaptureStack::Ports{prompts_, clipboard_, waiter_, locale_, capturePorts_.Ports()},
        CaptureStack::Collaborators{
            .window = *captureWindow_,
            .uploads = *this,
            .preview = *previewPane_,
            .processor = pictures_,
            .appDataFolder = folders_.appDataFolder,
            .settings =
                [this] {
                    // Built anew on every call, so a date pattern or captures folder changed in
                    // the settings window applies to the next capture.
                    return CaptureSettingsFrom(settings_.Current(), settings_.CaptureDatePattern(),
                                               settings_.CapturesFolder());
                },
            .bringMainWindowForward = [this] { form_->BringForward(""); },
            .enableHotkeyButton =
                [this](bool enabled) { commandStates_.SetHotkeyArming(!enabled); },
            .setStatus = [this](const std::string& text) { form_->SetStatusText(text); },
            .editor = captureEditor_.get(),
        });
}

// Edits are kept in the Edits/ subfolder of the app data folder; the clock is passed in and
// measures the age of each kept edit.
void GuiProgram::BuildEditArchive() {
    editArchive_ = std::make_unique<EditArchive>(folders_.appDataFolder + "Edits/",
                                                 [] { return std::chrono::system_clock::now(); });
    // The retention days are read on this thread at start-up before the expiry work runs off it.
    const int days = settings_.Current().EditHistoryDays;
    Guarded(prompts_, [&] { waiter_.RunOffThread([&] { editArchive_->Expire(days); }); });
    // The settings window's forget action empties the whole archive, off the UI thread.
    settings_.SetEditHistoryForgetting(
        [this] { waiter_.RunOffThread([this] { editArchive_->ForgetAll(); }); });
}

// The getter reads EditHistoryDays when an edit is kept, so a changed setting applies without
// rebuilding anything.
EditKeeping GuiProgram::Keeping() {
    return {editArchive_.get(), [this] { return settings_.Current().EditHistoryDays; }};
}

// File edits share capture's namer and tail and upload through this object, so an edited file is
// named and sent as a capture is.
void GuiProgram::BuildEditing() {
    pictureEditor_ = std::make_unique<WindowPictureEditor>(store_, waiter_);
    fileEdit_ = std::make_unique<FileEdit>(FileEdit::Deps{
        .editor = *pictureEditor_,
        .prompts = prompts_,
        .waiter = waiter_,
        .namer = capture_->Namer(),
        .tail = capture_->Tail(),
        .uploads = *this,
        .settings =
            [this] {
                return CaptureSettingsFrom(settings_.Current(), settings_.CaptureDatePattern(),
                                           settings_.CapturesFolder());
            },
        .keeping = Keeping(),
    });
}

// Reached from the log panel, the preview pane and the main window's editFile, and run inside
// Guarded with prompts_.
void GuiProgram::EditFile(const std::string& path) {
    Guarded(prompts_, [&] { fileEdit_->Edit(path); });
}

// Only the deadline is set; the other limits keep their HttpLimits defaults.
HttpLimits GuiProgram::UploadLimits() {
    HttpLimits limits;
    // Read as each upload starts: a limit changed in the settings window applies to the next.
    limits.deadline = [this] { return std::chrono::seconds(settings_.Current().UploadTimeout); };
    return limits;
}

GuiProgram::~GuiProgram() = default;

// The CaptureUploads calls pass straight to the stack's dispatcher, the queue and the pump.
void GuiProgram::SetLastFileName(const std::string& label) {
    stack_->Dispatcher().SetLastFileName(label);
}

void GuiProgram::AddFileToList(const std::string& path) {
    queue_.AddFileToList(path);
}

void GuiProgram::StartPump() {
    pump_.Start();
}

// The pump's upload requests reach the stack's dispatcher.
void GuiProgram::SetUpload(const UploadRequest& request) {
    stack_->Dispatcher().SetUpload(request);
}

// The pump holds this object before stack_ is built, so a null stack reads as not uploading and
// leaves nothing to cancel.
bool GuiProgram::Uploading() const {
    return stack_ != nullptr && stack_->State().Uploading;
}

void GuiProgram::AbortUpload() {
    if (stack_ != nullptr) {
        stack_->CancelUpload();
    }
}

// The copy, visit and delete buttons act on the last upload through the dispatcher, which refers
// into stack_. With the form as context, the connections end when the form is destroyed.
void GuiProgram::WireWindowCommands() {
    MainWindow& form = *form_;
    const MainWindowControls& controls = form.Controls();
    // Wraps a command so that a click runs it inside Guarded with prompts_; the command is copied
    // into the returned lambda.
    auto guarded = [this](auto command) { return [this, command] { Guarded(prompts_, command); }; };
    UploadDispatcher& dispatcher = stack_->Dispatcher();
    QObject::connect(controls.command.ButtonCopy, &QAbstractButton::clicked, &form,
                     guarded([&dispatcher] { dispatcher.CopyLastToClp(); }));
    QObject::connect(controls.command.ButtonVisit, &QAbstractButton::clicked, &form,
                     guarded([&dispatcher] { dispatcher.VisitLast(); }));
    QObject::connect(controls.command.ButtonDelete, &QAbstractButton::clicked, &form,
                     guarded([&dispatcher] { dispatcher.VisitDelete(); }));
    // Whether the preview holds an image feeds commandStates_, which governs the CopyImage
    // command.
    QObject::connect(previewPane_, &PreviewPane::CopyImageEnabledChanged, &form,
                     [this](bool enabled) { commandStates_.SetPreviewHasImage(enabled); });
}

// Does nothing when the preview has no last image clip.
void GuiProgram::CopyImage() {
    if (const std::shared_ptr<const Bitmap> picture = previewPane_->LastImageClip()) {
        clipboard_.SetImage(*picture);
    }
}

// UploaderCommands asks whether an upload is running, reports list changes through
// UploadersChanged and tests one uploader through TestUploader. The panel shows the Imgur v3 host
// and client id and hands edits to SetImgurV3.
void GuiProgram::BuildUploaders() {
    uploaderCommands_ = std::make_unique<UploaderCommands>(
        uploaders_, prompts_,
        UploaderCommands::Hooks{[this] { return Uploading(); }, [this] { UploadersChanged(); },
                                [this](const std::string& name) { return TestUploader(name); }});
    uploadersPanel_ = new UploadersPanel(
        *uploaderCommands_, prompts_, {endpoints_.imgurV3Host, endpoints_.imgurClientId},
        [this](const UploadersPanel::ImgurV3Values& values) { SetImgurV3(values); });
    // The settings window holds the panel at its bottom, at the panel's fixed height.
    settings_.AddBottomPanel(uploadersPanel_, UploadersPanel::kHeight);
}

void GuiProgram::SetImgurV3(const UploadersPanel::ImgurV3Values& values) {
    // Unchanged values write nothing to the options file.
    if (values.host == endpoints_.imgurV3Host && values.clientId == endpoints_.imgurClientId) {
        return;
    }
    // Kept with the other endpoints; the next upload through the preset uses them.
    store_.Write(kEndpointsSection, "ImgurV3Host", values.host);
    store_.Write(kEndpointsSection, "ImgurClientId", values.clientId);
    // The file is flushed before the in-memory endpoints change, so the stored and used values
    // match from this point on.
    store_.Flush();
    endpoints_.imgurV3Host = values.host;
    endpoints_.imgurClientId = values.clientId;
}

// Pinning comes first because it compares the old importedServices_ with the new names. Only then
// are the stack, the stored names, the selector and the panel updated.
void GuiProgram::UploadersChanged() {
    std::vector<UploaderStore::Entry> uploaders = uploaders_.List();
    std::vector<std::string> names = ServiceNamesOf(uploaders);
    KeepWaitingFilesWithTheirUploader(names);
    stack_->ReloadCustom(std::move(uploaders));
    importedServices_ = names;
    form_->SetImportedServices(names);
    // Stays null until BuildUploaders has made the panel.
    if (uploadersPanel_ != nullptr) {
        uploadersPanel_->Refresh();
    }
}

void GuiProgram::KeepWaitingFilesWithTheirUploader(const std::vector<std::string>& names) {
    // When SelectedUploaderGoing returns a name, that name is pinned in both the queue and the
    // dispatcher.
    if (const std::optional<std::string> going =
            SelectedUploaderGoing(form_->SelectedService(), importedServices_, names)) {
        queue_.PinSelectorService(*going);
        stack_->Dispatcher().PinSelectorService(*going);
    }
}

// Does nothing when the names are unchanged or while a picture is being sent; a later call takes
// up the change.
void GuiProgram::ReloadUploadersIfChanged() {
    const std::vector<std::string> names = ServiceNamesOf(uploaders_.List());
    if (names == importedServices_ || Uploading()) {
        return;
    }
    // Collects the new names, quoted and comma-separated. For example, old [a] and new [a, b, c]
    // give "b", "c", and the status reads Imported uploader "b", "c".
    std::string added;
    for (const std::string& name : names) {
        if (std::find(importedServices_.begin(), importedServices_.end(), name) ==
            importedServices_.end()) {
            added += (added.empty() ? "\"" : ", \"") + name + "\"";
        }
    }
    // Removals alone also reload, but show no status text.
    UploadersChanged();
    if (!added.empty()) {
        form_->SetStatusText("Imported uploader " + added + ".");
    }
}

// Looks the service up by its name among the imported names. An unknown name, or no service at
// that index, gives a failed outcome whose last field says so.
UploadOutcome GuiProgram::TestUploader(const std::string& serviceName) {
    const std::optional<int> index = ServiceIndexForName(serviceName, importedServices_);
    UploadService* service = index ? stack_->Service(*index) : nullptr;
    if (service == nullptr) {
        return {false, "", "", "", "", "No uploader \"" + serviceName + "\""};
    }
    // A small picture of the program's own, so nothing of the user's is published.
    Bitmap picture = MakeBitmap(16, 16, 3);
    for (size_t i = 0; i < picture.pixels.size(); i += 3) {
        picture.pixels[i] = 0x3a;
        picture.pixels[i + 1] = 0x7b;
        picture.pixels[i + 2] = 0xd5;
    }
    // A second test started while this one waits gets a file of its own, never this one.
    const std::string folder = TempFolder();
    // Written off the UI thread with mode 0600; the path WriteNewFile returns is the one uploaded
    // and removed.
    const std::string path = waiter_.RunOffThread(
        [&] { return WriteNewFile(folder + "uploader-test.png", EncodePng(picture), 0600); });
    // Its destructor removes the file when the function leaves, after the upload returns or if it
    // throws.
    struct Remove {
        std::string path;
        std::string folder;
        ~Remove() { RemoveTempFile(path, folder); }
    } remove{path, folder};
    return service->Upload(path);
}

// The main window saves before the settings window.
void GuiProgram::SaveAtExit() {
    form_->SaveAtExit();
    settings_.SaveAtExit();
}

}  // namespace quill
