#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "app/command_router.h"
#include "app/command_states.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace quill {

// The tray icon `JvTrayIcon1`, always shown, with the hint "Quillet Uploader" and the
// context menu `TrayMenu`: an entry for each command of the table that has one, in the
// table's order, running it through `commands`. An entry that follows its command's
// availability is enabled while the command is available; the others always are.
// Double-click on the icon restores the window (RestoreWindow). Minimising `window` hides it to the
// tray, but only while `available` says the desktop shows a tray: without one (plain
// GNOME) the window stays minimised on the taskbar, never out of reach.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    TrayIcon(QWidget& window, CommandRouter& commands, CommandStates& states,
             std::function<bool()> available);

    QSystemTrayIcon* Icon() const { return icon_; }
    QMenu* TrayMenu() const { return menu_; }
    // The entries' enabled states as the commands stand now.
    void ApplyAvailability();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        CommandId id;
        QAction* action;
    };

    QWidget& owner_;
    CommandRouter& commands_;
    CommandStates& states_;
    std::function<bool()> available_;
    QMenu* menu_;
    QSystemTrayIcon* icon_;
    std::vector<Entry> entries_;
    CommandStates::Subscription subscription_;
};

}  // namespace quill
