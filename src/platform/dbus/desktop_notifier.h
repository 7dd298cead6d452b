#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <map>
#include <vector>

#include "platform/notifier.h"

namespace quill {

// Notices through the desktop's notification service (org.freedesktop.Notifications on the
// session bus). Calls never wait for the service; a bus without one loses the notice. The
// service is asked once whether it reads markup in the body; notices wait for its answer,
// so that a body is escaped exactly when the service would read it as markup. The actions
// of the last notices are kept until the service reports them closed, and run when it
// reports one invoked.
class DesktopNotifier : public QObject, public Notifier {
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    // At most this many notices keep their actions; older ones lose them.
    static constexpr size_t kKeptNotices = 32;

    // `appName` and `desktopEntry` name the program to the service (its icon and settings).
    DesktopNotifier(QDBusConnection bus, QString appName, QString desktopEntry);

    void Notify(Notice notice) override;

private slots:
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

private:
    void Send(Notice notice);

    QDBusConnection bus_;
    QString appName_;
    QString desktopEntry_;
    bool capabilitiesKnown_ = false;
    bool markup_ = false;
    std::vector<Notice> waiting_;  // until the service's capabilities are known
    std::map<uint, std::vector<NoticeAction>> actions_;
};

}  // namespace quill
