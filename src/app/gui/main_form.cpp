#include "app/gui/main_form.h"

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
void TQuilletMainForm::Guard(Work&& work) {
    Guarded(deps_.prompts, std::forward<Work>(work));
}

TQuilletMainForm::TQuilletMainForm(MainFormDeps deps, QWidget* parent)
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
        [this] { ApplyNarrowingRule(*this, deps_.queue.size()); });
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

    timer1_.setSingleShot(true);
    timer1_.setInterval(500);
    connect(&timer1_, &QTimer::timeout, this, [this] { Guard([this] { StartupTick(); }); });
    timer1_.start();
}

namespace {
// The commands the window does itself.
constexpr CommandId kOwnCommands[] = {CommandId::SelectFiles, CommandId::OpenSettings,
                                      CommandId::RestoreWindow, CommandId::Exit};
}  // namespace

TQuilletMainForm::~TQuilletMainForm() {
    for (const CommandId id : kOwnCommands) {
        deps_.commands.Set(id, {});
    }
}

void TQuilletMainForm::ApplyAvailability() {
    for (const auto& [id, button] : controls_.CommandButtons()) {
        const Availability availability = deps_.commandStates.Of(id);
        button->setEnabled(availability.Available());
        const char* text = *availability.Text() != '\0' ? availability.Text() : CommandFor(id).hint;
        button->setToolTip(QString::fromUtf8(text));
    }
}

void TQuilletMainForm::SetOwnCommands() {
    CommandRouter& commands = deps_.commands;
    commands.Set(CommandId::SelectFiles, [this] { SelectFiles(); });
    commands.Set(CommandId::OpenSettings, [this] { OpenSettings(); });
    commands.Set(CommandId::RestoreWindow, [this] { BringForward(""); });
    commands.Set(CommandId::Exit, [this] { close(); });
}

void TQuilletMainForm::OpenSettings() {
    if (deps_.settingsWindow != nullptr) {
        deps_.settingsWindow->show();
        deps_.settingsWindow->raise();
        deps_.settingsWindow->activateWindow();
    }
}

void TQuilletMainForm::ApplyExtraInstance() {
    if (!deps_.extraInstance) {
        return;
    }
    const LogControls& log = controls_.log;
    log.Label6->setText(QStringLiteral("Logging disabled while extra instance is running"));
    log.Label6->setStyleSheet(QStringLiteral("color: red;"));
    log.Label6->adjustSize();
    log.ListView1->setEnabled(false);
    log.MNImgButton1->setEnabled(false);
    log.Bevel3->hide();
}

void TQuilletMainForm::WireCommands() {
    for (const auto& [id, button] : controls_.CommandButtons()) {
        connect(button, &QToolButton::clicked, this, [this, id = id] { RunCommand(id); });
    }
    const CommandControls& c = controls_.command;
    connect(c.ButtonCancel, &QToolButton::clicked, this,
            [this] { Guard([this] { CancelUpload(); }); });
    connect(c.MenuItem1, &QAction::triggered, this,
            [this] { Guard([this] { CancelAllUploads(); }); });
    const PreviewControls& p = controls_.preview;
    connect(p.Button1, &QPushButton::clicked, this, [this] {
        if (deps_.checkVersion) {
            Guard(deps_.checkVersion);
        }
    });
    connect(controls_.log.MNImgButton1, &TNImgButton::clicked, this, [this] { ShowHideLog(); });
    auto* drops = new FileDropFilter(this, [this](const std::vector<std::string>& paths) {
        Guard([&] { AddDroppedFiles(paths); });
    });
    setAcceptDrops(true);
    installEventFilter(drops);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(queuePanel_->list()), controls_.log.ListView1}) {
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(drops);
    }
}

QTreeWidget* TQuilletMainForm::FilesList() const {
    return queuePanel_->list();
}

void TQuilletMainForm::QueueFile(const std::string& path) {
    deps_.queue.AddFileToList(path);
}

void TQuilletMainForm::ImportUploaders(const std::vector<std::string>& files) {
    if (deps_.importUploaders) {
        deps_.importUploaders(files);
    }
}

void TQuilletMainForm::SelectService(int index) {
    controls_.command.ComboBox1->setCurrentIndex(index);
}

void TQuilletMainForm::StartPump() {
    deps_.pump.Start();
}

void TQuilletMainForm::BringForward(const std::string& activationToken) {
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

void TQuilletMainForm::RunCommand(CommandId id) {
    deps_.commands.Run(id);
}

void TQuilletMainForm::SetImportedServices(const std::vector<std::string>& names) {
    QComboBox* combo = controls_.command.ComboBox1;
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

int TQuilletMainForm::SelectedService() const {
    return controls_.command.ComboBox1->currentIndex();
}

bool TQuilletMainForm::DirectLink() const {
    return controls_.command.directlink->isChecked();
}

void TQuilletMainForm::SetStatusText(const std::string& text) {
    controls_.command.Label1->setText(QString::fromStdString(text));
}

std::string TQuilletMainForm::StatusText() const {
    return controls_.command.Label1->text().toStdString();
}

void TQuilletMainForm::SetStatusBarText(const std::string& text) {
    statusBar_->showMessage(QString::fromStdString(text));
}

QProgressBar* TQuilletMainForm::ProgressBar() const {
    return controls_.command.ProgressBarVista1;
}

void TQuilletMainForm::SetCancelEnabled(bool enabled) {
    controls_.command.ButtonCancel->setEnabled(enabled);
}

void TQuilletMainForm::SelectFiles() {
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

void TQuilletMainForm::AddDroppedFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        deps_.queue.AddFileToList(path);
    }
    if (!paths.empty()) {
        deps_.pump.Start();
    }
}

void TQuilletMainForm::CancelUpload() {
    SetStatusText("Aborted...");
    deps_.pump.AbortUpload();
}

void TQuilletMainForm::CancelAllUploads() {
    deps_.queue.Clear();
    CancelUpload();
}

void TQuilletMainForm::ShowHideLog() {
    // The show/hide rules speak of the outer window; our sizes are the client area's, taken
    // to be shorter by the same allowance as in the queue rules (a log shown from 650 on).
    constexpr int kFrameAllowance = kLogShownMinHeight - kLogShownHeight;
    const Size after = SizeAfterShowHideLog({{width(), height() + kFrameAllowance},
                                             kLogListHeight,
                                             kFilesListWidth,
                                             deps_.queue.empty()});
    resizer_->Resize(QSize(after.width, after.height - kFrameAllowance));
}

void TQuilletMainForm::SetWidth(int width) {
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

void TQuilletMainForm::StartupTick() {
    if (!isVisible()) {
        timer1_.start();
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
}

MainFormOptions TQuilletMainForm::StoredValues() const {
    const CommandControls& c = controls_.command;
    MainFormOptions values;
    values.ComboBox1 = SelectedService();
    values.directlink = DirectLink();
    values.PopupMenu2 = popupMenu2Tag_;
    values.CaptureOptionButton = c.CaptureOptionButton->isChecked();
    values.UploadOptionButton = c.UploadOptionButton->isChecked();
    return values;
}

void TQuilletMainForm::RestoreStoredValues() {
    OptionValues stored(MainFormSchema());
    Guard([&] { storage_.Restore(stored); });
    const MainFormOptions values = MainFormOptionsFrom(stored);
    const CommandControls& c = controls_.command;
    const RestoredService service = RestoreSelectedService(deps_.store, values.ComboBox1,
                                                           deps_.importedServices, deps_.uploaders);
    SelectService(service.index);
    serviceProblem_ = service.problem;
    c.directlink->setChecked(values.directlink);
    popupMenu2Tag_ = values.PopupMenu2;
    c.CaptureOptionButton->setChecked(values.CaptureOptionButton);
    c.UploadOptionButton->setChecked(values.UploadOptionButton);
    // A stored place on any monitor is kept, also one left of the primary monitor.
    if (auto position = OnSomeMonitor(*this, storage_.RestoredPosition(ScreenInfoOf(*this)))) {
        move(position->x, position->y);
    }
}

void TQuilletMainForm::SaveStoredValues() {
    Guard([this] {
        // With nothing selected the stored word stays: the reason a stored uploader cannot
        // be used is told again next time, rather than the stored index taking over.
        if (SelectedService() >= 0) {
            SaveSelectedService(deps_.store, SelectedService(), deps_.importedServices);
        }
        storage_.Save(ValuesOf(StoredValues()), NormalRectOf(*this), ScreenInfoOf(*this));
    });
}

void TQuilletMainForm::SaveAtExit() {
    if (shownOnce_ && !storage_.savedSinceRestore()) {
        SaveStoredValues();
    }
}

void TQuilletMainForm::showEvent(QShowEvent* event) {
    if (!shownOnce_) {
        shownOnce_ = true;
        RestoreStoredValues();
    }
    QWidget::showEvent(event);
}

void TQuilletMainForm::closeEvent(QCloseEvent* event) {
    SaveStoredValues();
    event->accept();
    // Closing the main window ends the program, also while the settings window is open.
    QTimer::singleShot(0, qApp, &QApplication::quit);
}

void TQuilletMainForm::resizeEvent(QResizeEvent* event) {
    statusBar_->setGeometry(0, height() - 19, width(), 19);
    QWidget::resizeEvent(event);
}

}  // namespace quill
