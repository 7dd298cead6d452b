#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

#include "platform/global_hotkey.h"

namespace quill {

// The active-window shortcut through org.freedesktop.portal.GlobalShortcuts, for a Wayland
// session where no program may take a key itself. The desktop binds the shortcut ("Capture
// active window", F11 preferred; the user may choose another key in the desktop's dialog)
// once per session, at the first registration; it stays bound, and registering and
// releasing only decide whether an activation counts, so the hot-key stays one-shot.
class PortalGlobalShortcut : public QObject, public GlobalHotkey {
    Q_OBJECT

public:
    static constexpr const char* kShortcutId = "capture-active-window";

    // `deadline`: how long each request may take; binding may show the desktop's dialog.
    PortalGlobalShortcut(QDBusConnection bus, std::chrono::milliseconds deadline);
    ~PortalGlobalShortcut() override;

    // Whether the desktop offers global shortcuts to programs.
    static bool Offered(const QDBusConnection& bus);

    // Binds the shortcut the first time (waiting, events running, for the desktop), then
    // counts its activations. False when the desktop did not bind it.
    bool Register() override;
    bool Unregister() override;
    void OnPressed(std::function<void()> pressed) override;

private slots:
    void Activated(const QDBusMessage& message);

private:
    bool Bind();

    QDBusConnection bus_;
    std::chrono::milliseconds deadline_;
    QString session_;  // the portal's session handle once bound
    bool bound_ = false;
    bool armed_ = false;
    std::function<void()> pressed_;
};

}  // namespace quill
