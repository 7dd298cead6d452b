/*
 * Builds the tray icon and its menu from the command table and keeps the menu's enabled states in
 * step with the commands. The constructor adds one action per command that has a tray entry,
 * connects each to the router, and subscribes so that ApplyAvailability reruns on every state
 * change. The event filter on the owner window hides the window, once it has been minimised, while
 * a tray is available.
 */
#include "app/gui/tray_icon.h"

#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "app/gui/desktop_identity.h"

namespace quill {

TrayIcon::TrayIcon(QWidget& window, CommandRouter& commands, CommandStates& states,
                   std::function<bool()> available)
    : QObject(&window),
      owner_(window),
      commands_(commands),
      states_(states),
      available_(std::move(available)),
      menu_(new QMenu(&window)),
      icon_(new QSystemTrayIcon(this)) {
    setObjectName(QStringLiteral("JvTrayIcon1"));
    menu_->setObjectName(QStringLiteral("TrayMenu"));
    for (const Command& command : CommandTable()) {
        // An empty trayEntry name means the command has no tray entry; such a command gets neither
        // an action nor its separator.
        if (*command.trayEntry == '\0') {
            continue;
        }
        // A separator is added before the entry and named so that it can be found by its object
        // name.
        if (*command.traySeparator != '\0') {
            menu_->addSeparator()->setObjectName(QString::fromLatin1(command.traySeparator));
        }
        QAction* action = menu_->addAction(QString::fromUtf8(command.caption));
        action->setObjectName(QString::fromLatin1(command.trayEntry));
        // The id is captured by value, so each action runs its own command after the loop has
        // moved on.
        connect(action, &QAction::triggered, this, [this, id = command.id] { commands_.Run(id); });
        entries_.push_back({command.id, action});
    }
    // Set once here as well, rather than waiting for the first change notification.
    ApplyAvailability();
    subscription_ = states_.OnChanged([this] { ApplyAvailability(); });

    icon_->setObjectName(QStringLiteral("JvTrayIcon1Icon"));
    icon_->setIcon(ApplicationIcon());
    icon_->setToolTip(QStringLiteral("Quillet Uploader"));
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick) {
                    commands_.Run(CommandId::RestoreWindow);
                }
            });
    icon_->show();
    window.installEventFilter(this);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    // An empty available_ is tested before it is called and counts as no tray, so the window is
    // never hidden. Returning false lets the window handle the event as well.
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

void TrayIcon::ApplyAvailability() {
    for (const auto& [id, action] : entries_) {
        // An entry that does not follow availability stays enabled whatever its command's state.
        const bool follows = CommandFor(id).trayFollowsAvailability;
        action->setEnabled(!follows || states_.Of(id).Available());
    }
}

}  // namespace quill
