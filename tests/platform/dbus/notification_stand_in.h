#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace quill::testing {

// A desktop notification service on a bus connection of its own: it owns the service name,
// records each Notify call, and sends the signals a real one sends when the user clicks a
// button or the notice goes away.
class NotificationStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    explicit NotificationStandIn(QStringList capabilities);
    ~NotificationStandIn() override;

    // What GetCapabilities answers from now on.
    void SetCapabilities(QStringList capabilities) { capabilities_ = std::move(capabilities); }
    // Whether it owns the service name and serves the object.
    bool Serving() const { return serving_; }
    // The user clicked the button `key` of notice `id`.
    void InvokeAction(uint id, const QString& key);
    // The notice `id` went away (2: dismissed by the user).
    void Close(uint id, uint reason = 2);

    QList<Call> calls;
    int capabilityQueries = 0;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    void Signal(const char* name, const QVariantList& arguments);

    QDBusConnection bus_;
    QStringList capabilities_;
    bool serving_ = false;
    uint nextId_ = 1;
};

}  // namespace quill::testing
