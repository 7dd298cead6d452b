#include "app/gui/main_window.h"

#include "upload/service_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "app/app_info.h"
#include "app/gui/mode_button.h"
#include "app/gui/queue_panel.h"
#include "app/service_selection.h"
#include "app/window_size_rules.h"
#include "log/gui/image_button.h"
#include "platform/guarded.h"
#include "platform/qt/window_resizer.h"
#include "settings/gui/window_geometry.h"
#include "upload/service_list.h"

namespace quill {

template <typename Work>
void MainWindow::Guard(Work&& work) {
    Guarded(deps_.prompts, std::forward<Work>(work));
}

MainWindow::MainWindow(MainWindowDeps deps, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      deps_(std::move(deps)),
      storage_(deps_.store) {
    setObjectName(QStringLiteral("TQuilletMainForm"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    setPalette(palette);

    controls_.command = BuildCommandArea(*this);
    SetImportedServices(deps_.importedServices);
    controls_.preview = BuildPreviewArea(*this, deps_.preview);
    controls_.log = BuildLogArea(*this, deps_.logList);
    queuePanel_ = new QueuePanel(
        *this, deps_.queue,
        [this] { ApplyWideningRule(*this, deps_.queue.size(), deps_.pump.Uploading()); },
        [this] { ApplyNarrowingRule(*this, deps_.queue.size()); },
        [this](const std::string& path) { Guard([&] { EditFile(path); }); });
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setAutoFillBackground(true);  // covers the log panel's top while it is hidden

    // Designed size, then narrowed by the pending list's panel and shortened by the log list:
    // the window starts with both hidden.
    setFixedSize(kDesignedWidth - kPendingPanelWidth, kDesignedHeight - kLogListHeight);
    resizer_ = new WindowResizer(*this);

    ApplyAvailability();
    availability_ = deps_.commandStates.OnChanged([this] { ApplyAvailability(); });
    ApplyExtraInstance();
    SetOwnCommands();
    WireCommands();

    startupTimer_.setSingleShot(true);
    startupTimer_.setInterval(500);
    connect(&startupTimer_, &QTimer::timeout, this, [this] { Guard([this] { StartupTick(); }); });
    startupTimer_.start();
}

namespace {
// The commands the window does itself.
constexpr CommandId kOwnCommands[] = {CommandId::SelectFiles, CommandId::OpenSettings,
                                      CommandId::RestoreWindow, CommandId::Exit};
}  // namespace

MainWindow::~MainWindow() {
    for (const CommandId id : kOwnCommands) {
        deps_.commands.Set(id, {});
    }
}

void MainWindow::ApplyAvailability() {
    for (const auto& [id, button] : controls_.CommandButtons()) {
        const Availability availability = deps_.commandStates.Of(id);
        button->setEnabled(availability.Available());
        const char* text = *availability.Text() != '\0' ? availability.Text() : CommandFor(id).hint;
        button->setToolTip(QString::fromUtf8(text));
    }
}

void MainWindow::SetOwnCommands() {
    CommandRouter& commands = deps_.commands;
    commands.Set(CommandId::SelectFiles, [this] { SelectFiles(); });
    commands.Set(CommandId::OpenSettings, [this] { OpenSettings(); });
    commands.Set(CommandId::RestoreWindow, [this] { BringForward(""); });
    commands.Set(CommandId::Exit, [this] { close(); });
}

void MainWindow::OpenSettings() {
    if (deps_.settingsWindow != nullptr) {
        deps_.settingsWindow->show();
        deps_.settingsWindow->raise();
        deps_.settingsWindow->activateWindow();
    }
}

void MainWindow::ApplyExtraInstance() {
    if (!deps_.extraInstance) {
        return;
    }
    const LogControls& log = controls_.log;
    log.logHeading->setText(QStringLiteral("Logging disabled while extra instance is running"));
    log.logHeading->setStyleSheet(QStringLiteral("color: red;"));
    log.logHeading->adjustSize();
    log.logList->setEnabled(false);
    log.logToggle->setEnabled(false);
    log.logRule->hide();
}

void MainWindow::WireCommands() {
    for (const auto& [id, button] : controls_.CommandButtons()) {
        connect(button, &QToolButton::clicked, this, [this, id = id] { RunCommand(id); });
    }
    const CommandControls& c = controls_.command;
    connect(c.ButtonCancel, &QToolButton::clicked, this,
            [this] { Guard([this] { CancelUpload(); }); });
    connect(c.cancelAllAction, &QAction::triggered, this,
            [this] { Guard([this] { CancelAllUploads(); }); });
    const PreviewControls& p = controls_.preview;
    connect(p.versionCheckButton, &QPushButton::clicked, this, [this] {
        if (deps_.checkVersion) {
            Guard(deps_.checkVersion);
        }
    });
    connect(controls_.log.logToggle, &ImageButton::clicked, this, [this] { ShowHideLog(); });
    auto* drops = new FileDropFilter(this, [this](const std::vector<std::string>& paths) {
        Guard([&] { AddDroppedFiles(paths); });
    });
    setAcceptDrops(true);
    installEventFilter(drops);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(queuePanel_->list()), controls_.log.logList}) {
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(drops);
    }
}

QTreeWidget* MainWindow::FilesList() const {
    return queuePanel_->list();
}

void MainWindow::QueueFile(const std::string& path) {
    deps_.queue.AddFileToList(path);
}

void MainWindow::ImportUploaders(const std::vector<std::string>& files) {
    if (deps_.importUploaders) {
        deps_.importUploaders(files);
    }
}

void MainWindow::SelectService(int index) {
    controls_.command.serviceChoice->setCurrentIndex(index);
}

void MainWindow::StartPump() {
    deps_.pump.Start();
}

void MainWindow::BringForward(const std::string& activationToken) {
    lastActivationToken_ = activationToken;
    broughtForward_ = true;
    // Already the window in front: nothing to ask the window system. Activating again would
    // cost a round trip to the X server (the toolkit fetches a fresh server time), and the
    // window's thread would wait for it, however busy the server is.
    if (isActiveWindow() && isVisible() && !isMinimized()) {
        return;
    }
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    raise();
    // Qt's Wayland platform activates with the token it finds in the environment; it must
    // not stay there for the programs we start later (the browser).
    if (!activationToken.empty()) {
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    }
    activateWindow();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

void MainWindow::RunCommand(CommandId id) {
    deps_.commands.Run(id);
}

void MainWindow::EditFile(const std::string& path) {
    if (deps_.editFile) {
        deps_.editFile(path);
    }
}

void MainWindow::SetImportedServices(const std::vector<std::string>& names) {
    QComboBox* combo = controls_.command.serviceChoice;
    const QString selected = combo->currentText();
    const int index = combo->currentIndex();
    while (combo->count() > kImgurV3Service) {
        combo->removeItem(combo->count() - 1);
    }
    combo->addItem(QStringLiteral("Imgur (v3)"));
    for (const std::string& name : names) {
        combo->addItem(QString::fromStdString(name));
    }
    const int same = combo->findText(selected);
    combo->setCurrentIndex(index < kFirstImportedService ? index : std::max(same, 0));
    deps_.importedServices = names;
}

int MainWindow::SelectedService() const {
    return controls_.command.serviceChoice->currentIndex();
}

bool MainWindow::DirectLink() const {
    return controls_.command.directlink->isChecked();
}

void MainWindow::SetStatusText(const std::string& text) {
    controls_.command.statusLabel->setText(QString::fromStdString(text));
}

std::string MainWindow::StatusText() const {
    return controls_.command.statusLabel->text().toStdString();
}

void MainWindow::SetStatusBarText(const std::string& text) {
    statusBar_->showMessage(QString::fromStdString(text));
}

QProgressBar* MainWindow::ProgressBar() const {
    return controls_.command.progressBar;
}

void MainWindow::SetCancelEnabled(bool enabled) {
    controls_.command.ButtonCancel->setEnabled(enabled);
}

void MainWindow::SelectFiles() {
    if (!controls_.command.CaptureOptionButton->isChecked() &&
        !controls_.command.UploadOptionButton->isChecked()) {
        deps_.prompts.ShowMessage("You must select at least 1 capture/upload option");
        return;
    }
    const std::vector<std::string> files = deps_.prompts.OpenFiles(
        "Select files to upload",
        "Pictures (jpg,png,bmp,gif) (*.jpg *.png *.bmp *.gif *.JPG *.PNG *.BMP *.GIF);;"
        "All Files (*)");
    if (files.empty()) {
        return;
    }
    for (const std::string& file : files) {
        deps_.queue.AddFileToList(file);
    }
    deps_.pump.Start();
}

void MainWindow::AddDroppedFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        deps_.queue.AddFileToList(path);
    }
    if (!paths.empty()) {
        deps_.pump.Start();
    }
}

void MainWindow::CancelUpload() {
    SetStatusText("Aborted...");
    deps_.pump.AbortUpload();
}

void MainWindow::CancelAllUploads() {
    deps_.queue.Clear();
    CancelUpload();
}

void MainWindow::ShowHideLog() {
    // The show/hide rules speak of the outer window; our sizes are the client area's, taken
    // to be shorter by the same allowance as in the queue rules (a log shown from 650 on).
    constexpr int kFrameAllowance = kLogShownMinHeight - kLogShownHeight;
    const Size after = SizeAfterShowHideLog({{width(), height() + kFrameAllowance},
                                             kLogListHeight,
                                             kFilesListWidth,
                                             deps_.queue.empty()});
    resizer_->Resize(QSize(after.width, after.height - kFrameAllowance));
}

void MainWindow::SetWidth(int width) {
    resizer_->Resize(QSize(width, height()));
}

namespace {
bool AnotherWindowIsUp(const QWidget& main) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&main](const QWidget* window) {
        return window != &main && window->isVisible() && window->windowType() != Qt::Popup &&
               window->windowType() != Qt::ToolTip;
    });
}
}  // namespace

void MainWindow::StartupTick() {
    if (!isVisible()) {
        startupTimer_.start();
        return;
    }
    // Only when nothing came first: a hand-over that brought the window forward with its
    // launcher's activation token, a minimise before the first tick (the hot-key armed at
    // once, or the user), or another of our windows already up (a capture overlay asked for
    // at once, a message), which keeps the keyboard: the toolkit gives keys to its active
    // window, whoever grabbed them.
    if (!broughtForward_ && !isMinimized() && !AnotherWindowIsUp(*this)) {
        BringForward("");
    }
    if (!serviceProblem_.empty()) {
        // Before any file of the command line is queued: nothing goes anywhere until a
        // service is chosen.
        deps_.prompts.ShowError(std::exchange(serviceProblem_, {}) +
                                "\nNothing is sent until a service is chosen.");
    }
    if (deps_.settings.Current().OptCheckNewVersion && deps_.checkVersionAtStartUp) {
        deps_.checkVersionAtStartUp();
    }
    HandleCommandLine(deps_.arguments, *this, IsExistingFile, deps_.importedServices);
    if (deps_.startupCommand) {
        RunCommand(*std::exchange(deps_.startupCommand, std::nullopt));
    }
    HandleEditFiles(std::exchange(deps_.editFiles, {}), *this);
}

MainWindowOptions MainWindow::StoredValues() const {
    const CommandControls& c = controls_.command;
    MainWindowOptions values;
    values.serviceChoice = SelectedService();
    values.directlink = DirectLink();
    values.areaHintTag = areaHintTag_;
    values.CaptureOptionButton = c.CaptureOptionButton->isChecked();
    values.UploadOptionButton = c.UploadOptionButton->isChecked();
    return values;
}

void MainWindow::RestoreStoredValues() {
    OptionValues stored(MainWindowSchema());
    Guard([&] { storage_.Restore(stored); });
    const MainWindowOptions values = MainWindowOptionsFrom(stored);
    const CommandControls& c = controls_.command;
    const RestoredService service = RestoreSelectedService(deps_.store, values.serviceChoice,
                                                           deps_.importedServices, deps_.uploaders);
    SelectService(service.index);
    serviceProblem_ = service.problem;
    c.directlink->setChecked(values.directlink);
    areaHintTag_ = values.areaHintTag;
    c.CaptureOptionButton->setChecked(values.CaptureOptionButton);
    c.UploadOptionButton->setChecked(values.UploadOptionButton);
    // A stored place on any monitor is kept, also one left of the primary monitor.
    if (auto position = OnSomeMonitor(*this, storage_.RestoredPosition(ScreenInfoOf(*this)))) {
        move(position->x, position->y);
    }
}

void MainWindow::SaveStoredValues() {
    Guard([this] {
        // With nothing selected the stored word stays: the reason a stored uploader cannot
        // be used is told again next time, rather than the stored index taking over.
        if (SelectedService() >= 0) {
            SaveSelectedService(deps_.store, SelectedService(), deps_.importedServices);
        }
        storage_.Save(ValuesOf(StoredValues()), NormalRectOf(*this), ScreenInfoOf(*this));
    });
}

void MainWindow::SaveAtExit() {
    if (shownOnce_ && !storage_.savedSinceRestore()) {
        SaveStoredValues();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!shownOnce_) {
        shownOnce_ = true;
        RestoreStoredValues();
    }
    QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    SaveStoredValues();
    event->accept();
    // Closing the main window ends the program, also while the settings window is open.
    QTimer::singleShot(0, qApp, &QApplication::quit);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    statusBar_->setGeometry(0, height() - 19, width(), 19);
    QWidget::resizeEvent(event);
}

}  // namespace quill
