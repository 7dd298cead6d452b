#include "app/gui/tray_icon.h"

#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "app/gui/desktop_identity.h"

namespace quill {

namespace {
void CallIfSet(const std::function<void()>& call) {
    if (call) {
        call();
    }
}
}  // namespace

TrayIcon::TrayIcon(QWidget& window, TrayCommands commands, std::function<bool()> available)
    : QObject(&window),
      owner_(window),
      commands_(std::move(commands)),
      available_(std::move(available)),
      menu_(new QMenu(&window)),
      icon_(new QSystemTrayIcon(this)) {
    setObjectName(QStringLiteral("JvTrayIcon1"));
    menu_->setObjectName(QStringLiteral("TrayMenu"));
    AddEntry("SelectFiles1", "Select files to upload",
             [this] { CallIfSet(commands_.selectFiles); });
    area_ = AddEntry("ScreenCapture1", "Take a screen capture (Area)",
                     [this] { CallIfSet(requests_.area); });
    window_ = AddEntry("SelectawindowAerolivethumbs1", "Select a window (Aero live thumbs)",
                       [this] { CallIfSet(requests_.window); });
    hotkey_ = AddEntry("CaptureactivewindowF111", "Capture active window (F11 Hotkey)",
                       [this] { CallIfSet(requests_.hotkey); });
    paste_ = AddEntry("Pastefromclipboard1", "Paste from clipboard",
                      [this] { CallIfSet(requests_.clipboard); });
    AddSeparator("N1");
    AddEntry("Opencapturesfolder1", "Open captures folder",
             [this] { CallIfSet(commands_.openCapturesFolder); });
    AddSeparator("N2");
    AddEntry("Exit1", "Exit", [this] { CallIfSet(commands_.exit); });
    UpdateCaptureEntries();

    icon_->setObjectName(QStringLiteral("JvTrayIcon1Icon"));
    icon_->setIcon(ApplicationIcon());
    icon_->setToolTip(QStringLiteral("Quillet Uploader"));
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick) {
                    CallIfSet(commands_.restore);
                }
            });
    icon_->show();
    window.installEventFilter(this);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &owner_ && event->type() == QEvent::WindowStateChange && owner_.isMinimized() &&
        available_ && available_()) {
        // After the state change has run its course; a restore in between wins.
        QTimer::singleShot(0, this, [this] {
            if (owner_.isMinimized()) {
                owner_.hide();
            }
        });
    }
    return false;
}

void TrayIcon::SetCaptureRequests(CaptureRequests requests) {
    requests_ = std::move(requests);
    UpdateCaptureEntries();
}

void TrayIcon::SetPasteEnabled(bool enabled) {
    pasteEnabled_ = enabled;
    UpdateCaptureEntries();
}

QAction* TrayIcon::AddEntry(const char* name, const char* caption, std::function<void()> call) {
    QAction* action = menu_->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, std::move(call));
    return action;
}

void TrayIcon::AddSeparator(const char* name) {
    menu_->addSeparator()->setObjectName(QString::fromLatin1(name));
}

void TrayIcon::UpdateCaptureEntries() {
    area_->setEnabled(static_cast<bool>(requests_.area));
    window_->setEnabled(static_cast<bool>(requests_.window));
    hotkey_->setEnabled(static_cast<bool>(requests_.hotkey));
    paste_->setEnabled(pasteEnabled_ && static_cast<bool>(requests_.clipboard));
}

}  // namespace quill
