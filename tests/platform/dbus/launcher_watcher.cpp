/*
 * Watches launcher-entry signals for tests: it opens a separate named session-bus connection,
 * subscribes there to Update signals from any sender on the launcher entry's object path and
 * interface, and appends each signal's app URI and properties to updates in the order they arrive.
 */
#include "launcher_watcher.h"

#include "platform/dbus/launcher_entry.h"

namespace quill::testing {

namespace {
const QString kConnectionName = QStringLiteral("launcher-watcher");
}

LauncherWatcher::LauncherWatcher()
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {
    // The empty service name accepts any sender; listening_ stays false if either the connection
    // or the subscription fails.
    listening_ = bus_.isConnected() &&
                 bus_.connect(QString(), QString::fromLatin1(LauncherEntryProgress::kObjectPath),
                              QString::fromLatin1(LauncherEntryProgress::kInterface),
                              QStringLiteral("Update"), this, SLOT(Update(QString, QVariantMap)));
}

LauncherWatcher::~LauncherWatcher() {
    // Drops the named connection so a later watcher can open a fresh connection under the same
    // name.
    QDBusConnection::disconnectFromBus(kConnectionName);
}

void LauncherWatcher::Update(const QString& appUri, const QVariantMap& properties) {
    updates.append({appUri, properties});
}

}  // namespace quill::testing
