#include "app/gui/main_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

#include "app/app_info.h"
#include "app/gui/main_form_controls.h"
#include "app/gui/queue_panel.h"
#include "log/gui/image_button.h"
#include "log/show_hide_geometry.h"
#include "settings/gui/window_geometry.h"

namespace quill {

namespace {
constexpr int kDesignedWidth = 994;
constexpr int kDesignedHeight = 654;
constexpr int kLogListHeight = 176;

template <typename W>
W* Child(const QWidget& form, const char* name) {
    return form.findChild<W*>(QString::fromLatin1(name));
}
}  // namespace

template <typename Work>
void TQuilletMainForm::Guard(Work&& work) {
    Guarded(deps_.prompts, std::forward<Work>(work));
}

TQuilletMainForm::TQuilletMainForm(MainFormDeps deps, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      deps_(std::move(deps)),
      queue_(PendingQueue::DecimalSeparatorOf(deps_.locale)),
      pump_(queue_, *this, *this,
            UploadPump::Hooks{[this] { return deps_.settings.Current().Flag("OptCloseApp"); },
                              [] { QApplication::quit(); }},
            deps_.uploader),
      storage_(deps_.store) {
    setObjectName(QStringLiteral("TQuilletMainForm"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    setPalette(palette);

    BuildCommandArea(*this);
    BuildPreviewArea(*this, deps_.preview);
    BuildLogArea(*this, deps_.logList);
    queuePanel_ = new QueuePanel(
        *this, queue_, [this] { ApplyWideningRule(*this, queue_.size(), pump_.Uploading()); });
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setAutoFillBackground(true);  // covers the log panel's top while it is hidden

    // Designed size, then narrowed by the pending list's panel and shortened by the log list:
    // the window starts with both hidden.
    setFixedSize(kDesignedWidth - kPendingPanelWidth, kDesignedHeight - kLogListHeight);

    EnableButtons();
    ApplyExtraInstance();
    WireCommands();

    timer1_.setSingleShot(true);
    timer1_.setInterval(500);
    connect(&timer1_, &QTimer::timeout, this, [this] { Guard([this] { StartupTick(); }); });
    continueUploadsTimer_.setSingleShot(true);
    continueUploadsTimer_.setInterval(10);
    connect(&continueUploadsTimer_, &QTimer::timeout, this,
            [this] { Guard([this] { pump_.Tick(); }); });
    timer1_.start();
}

TQuilletMainForm::~TQuilletMainForm() = default;

void TQuilletMainForm::EnableButtons() {
    for (const char* name :
         {"ButtonSelectFiles", "ButtonCaptureArea", "ButtonSelectWindowHotKey"}) {
        Child<QToolButton>(*this, name)->setEnabled(true);
    }
    Child<QToolButton>(*this, "ButtonSelectAeroWindow")->setEnabled(deps_.compositionAvailable);
    Child<QToolButton>(*this, "ButtonPasteFromClipboard")->setEnabled(deps_.clipboard.HasImage());
}

void TQuilletMainForm::ApplyExtraInstance() {
    if (!deps_.extraInstance) {
        return;
    }
    auto* label = Child<QLabel>(*this, "Label6");
    label->setText(QStringLiteral("Logging disabled while extra instance is running"));
    label->setStyleSheet(QStringLiteral("color: red;"));
    label->adjustSize();
    Child<QWidget>(*this, "ListView1")->setEnabled(false);
    Child<QWidget>(*this, "MNImgButton1")->setEnabled(false);
    Child<QWidget>(*this, "Bevel3")->hide();
}

void TQuilletMainForm::WireCommands() {
    connect(Child<QToolButton>(*this, "ButtonSelectFiles"), &QToolButton::clicked, this,
            [this] { Guard([this] { SelectFiles(); }); });
    connect(Child<QToolButton>(*this, "ButtonCancel"), &QToolButton::clicked, this,
            [this] { Guard([this] { CancelUpload(); }); });
    connect(findChild<QAction*>(QStringLiteral("MenuItem1")), &QAction::triggered, this,
            [this] { Guard([this] { CancelAllUploads(); }); });
    connect(Child<QToolButton>(*this, "ButtonSettings"), &QToolButton::clicked, this, [this] {
        if (deps_.settingsWindow != nullptr) {
            deps_.settingsWindow->show();
            deps_.settingsWindow->raise();
            deps_.settingsWindow->activateWindow();
        }
    });
    connect(Child<QPushButton>(*this, "Button1"), &QPushButton::clicked, this, [this] {
        if (deps_.checkVersion) {
            Guard(deps_.checkVersion);
        }
    });
    connect(Child<QToolButton>(*this, "ButtonOpenFolder"), &QToolButton::clicked, this,
            [this] { Guard([this] { OpenCapturesFolder(); }); });
    connect(Child<TNImgButton>(*this, "MNImgButton1"), &TNImgButton::clicked, this,
            [this] { ShowHideLog(); });
    auto* drops = new FileDropFilter(this, [this](const std::vector<std::string>& paths) {
        Guard([&] { AddDroppedFiles(paths); });
    });
    setAcceptDrops(true);
    installEventFilter(drops);
    for (const char* name : {"FilesList", "ListView1"}) {
        auto* view = Child<QAbstractItemView>(*this, name);
        if (view != nullptr) {
            view->setAcceptDrops(true);
            view->viewport()->setAcceptDrops(true);
            view->viewport()->installEventFilter(drops);
        }
    }
}

void TQuilletMainForm::SetUploadStarter(UploadStarter* uploader) {
    deps_.uploader = uploader;
    pump_.SetStarter(uploader);
}

void TQuilletMainForm::QueueFile(const std::string& path) {
    queue_.AddFileToList(path);
}

void TQuilletMainForm::SelectService(int index) {
    Child<QComboBox>(*this, "ComboBox1")->setCurrentIndex(index);
}

void TQuilletMainForm::StartPump() {
    pump_.Start();
}

void TQuilletMainForm::BringForward() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    raise();
    activateWindow();
}

int TQuilletMainForm::SelectedService() const {
    return Child<QComboBox>(*this, "ComboBox1")->currentIndex();
}

bool TQuilletMainForm::DirectLink() const {
    return Child<QAbstractButton>(*this, "directlink")->isChecked();
}

void TQuilletMainForm::SetStatusText(const std::string& text) {
    Child<QLabel>(*this, "Label1")->setText(QString::fromStdString(text));
}

std::string TQuilletMainForm::StatusText() const {
    return Child<QLabel>(*this, "Label1")->text().toStdString();
}

void TQuilletMainForm::SetStatusBarText(const std::string& text) {
    statusBar_->showMessage(QString::fromStdString(text));
}

QProgressBar* TQuilletMainForm::ProgressBar() const {
    return Child<QProgressBar>(*this, "ProgressBarVista1");
}

void TQuilletMainForm::SetCancelEnabled(bool enabled) {
    Child<QToolButton>(*this, "ButtonCancel")->setEnabled(enabled);
}

void TQuilletMainForm::SelectFiles() {
    if (!Child<QAbstractButton>(*this, "CaptureOptionButton")->isChecked() &&
        !Child<QAbstractButton>(*this, "UploadOptionButton")->isChecked()) {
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
        queue_.AddFileToList(file);
    }
    pump_.Start();
}

void TQuilletMainForm::AddDroppedFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        queue_.AddFileToList(path);
    }
    if (!paths.empty()) {
        pump_.Start();
    }
}

void TQuilletMainForm::CancelUpload() {
    SetStatusText("Aborted...");
    if (deps_.uploader != nullptr) {
        deps_.uploader->AbortUpload();
    }
}

void TQuilletMainForm::CancelAllUploads() {
    queue_.Clear();
    CancelUpload();
}

void TQuilletMainForm::OpenCapturesFolder() {
    if (deps_.openCapturesFolder) {
        deps_.openCapturesFolder();
    }
}

void TQuilletMainForm::ShowHideLog() {
    // The show/hide rules speak of the outer window; our sizes are the client area's, taken
    // to be shorter by the same allowance as in the queue rules (a log shown from 650 on).
    constexpr int kFrameAllowance = kLogShownMinHeight - kLogShownHeight;
    const WindowSize after = SizeAfterShowHideLog(
        {{width(), height() + kFrameAllowance}, kLogListHeight, kFilesListWidth, queue_.empty()});
    setFixedSize(after.width, after.height - kFrameAllowance);
}

void TQuilletMainForm::SetWidth(int width) {
    setFixedSize(width, height());
}

void TQuilletMainForm::Arm() {
    if (!continueUploadsTimer_.isActive()) {
        continueUploadsTimer_.start();
    }
}

void TQuilletMainForm::StartupTick() {
    if (!isVisible()) {
        timer1_.start();
        return;
    }
    BringForward();
    if (deps_.settings.Current().Flag("OptCheckNewVersion") && deps_.checkVersion) {
        deps_.checkVersion();
    }
    HandleCommandLine(deps_.arguments, *this, IsExistingFile);
}

OptionValues TQuilletMainForm::StoredValues() const {
    OptionValues values(MainFormSchema());
    values.SetNumber("ComboBox1", SelectedService());
    values.SetFlag("directlink", DirectLink());
    values.SetNumber("PopupMenu2", popupMenu2Tag_);
    values.SetFlag("CaptureOptionButton",
                   Child<QAbstractButton>(*this, "CaptureOptionButton")->isChecked());
    values.SetFlag("UploadOptionButton",
                   Child<QAbstractButton>(*this, "UploadOptionButton")->isChecked());
    return values;
}

void TQuilletMainForm::RestoreStoredValues() {
    OptionValues values(MainFormSchema());
    Guard([&] { storage_.Restore(values); });
    SelectService(values.Number("ComboBox1"));
    Child<QAbstractButton>(*this, "directlink")->setChecked(values.Flag("directlink"));
    popupMenu2Tag_ = values.Number("PopupMenu2");
    Child<QAbstractButton>(*this, "CaptureOptionButton")
        ->setChecked(values.Flag("CaptureOptionButton"));
    Child<QAbstractButton>(*this, "UploadOptionButton")
        ->setChecked(values.Flag("UploadOptionButton"));
    if (auto position = storage_.RestoredPosition(ScreenInfoOf(*this))) {
        move(std::max(position->left, 0), position->top);
    }
}

void TQuilletMainForm::SaveStoredValues() {
    Guard([this] { storage_.Save(StoredValues(), NormalRectOf(*this), ScreenInfoOf(*this)); });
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
