/*
 * Acts as the desktop notification service in tests, on a named session-bus connection of its own.
 * It takes the notifier's service name and exports its slots on the notifier's object path. Notify
 * records each call and answers ids counting up from 1, GetCapabilities answers the list it was
 * given and counts the queries, and InvokeAction and Close broadcast the ActionInvoked and
 * NotificationClosed signals a real service sends. The destructor unregisters the object and the
 * name, then drops the connection.
 */
#include "notification_stand_in.h"

#include <QDBusMessage>

#include "platform/dbus/desktop_notifier.h"

namespace quill::testing {

namespace {
const QString kConnectionName = QStringLiteral("notification-stand-in");
}

NotificationStandIn::NotificationStandIn(QStringList capabilities)
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)),
      capabilities_(std::move(capabilities)) {
    // Serving only when the connection, the service name and the object registration all succeed;
    // the && stops at the first failure.
    serving_ = bus_.isConnected() &&
               bus_.registerService(QString::fromLatin1(DesktopNotifier::kService)) &&
               bus_.registerObject(QString::fromLatin1(DesktopNotifier::kObjectPath), this,
                                   QDBusConnection::ExportAllSlots);
}

NotificationStandIn::~NotificationStandIn() {
    bus_.unregisterObject(QString::fromLatin1(DesktopNotifier::kObjectPath));
    bus_.unregisterService(QString::fromLatin1(DesktopNotifier::kService));
    QDBusConnection::disconnectFromBus(kConnectionName);
}

uint NotificationStandIn::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                 const QString& summary, const QString& body,
                                 const QStringList& actions, const QVariantMap& hints,
                                 int timeout) {
    calls.append({appName, replacesId, appIcon, summary, body, actions, hints, timeout});
    // The post-increment returns the current id, so the first notice gets 1 and the next 2.
    return nextId_++;
}

QStringList NotificationStandIn::GetCapabilities() {
    ++capabilityQueries;
    return capabilities_;
}

void NotificationStandIn::CloseNotification(uint id) {
    // Reason 3 means the notice was closed by a CloseNotification call, unlike the default 2 that
    // Close uses for a user dismissal.
    Close(id, 3);
}

void NotificationStandIn::Signal(const char* name, const QVariantList& arguments) {
    // The signal has no destination, so every connection subscribed to this path and interface
    // receives it.
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(DesktopNotifier::kObjectPath),
        QString::fromLatin1(DesktopNotifier::kInterface), QString::fromLatin1(name));
    signal.setArguments(arguments);
    bus_.send(signal);
}

void NotificationStandIn::InvokeAction(uint id, const QString& key) {
    Signal("ActionInvoked", {QVariant::fromValue(id), key});
}

void NotificationStandIn::Close(uint id, uint reason) {
    Signal("NotificationClosed", {QVariant::fromValue(id), QVariant::fromValue(reason)});
}

}  // namespace quill::testing
