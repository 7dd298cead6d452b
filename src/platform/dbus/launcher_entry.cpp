#include "platform/dbus/launcher_entry.h"

#include <QDBusMessage>
#include <algorithm>
#include <utility>

namespace quill {

LauncherEntryProgress::LauncherEntryProgress(QDBusConnection bus) : bus_(std::move(bus)) {}

bool LauncherEntryProgress::SessionBusAvailable() {
    return QDBusConnection::sessionBus().isConnected();
}

void LauncherEntryProgress::Send(const QVariantMap& properties) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                   QString::fromLatin1(kInterface), QStringLiteral("Update"));
    signal << QString::fromLatin1(kAppUri) << properties;
    bus_.send(signal);  // a bus that went away only loses the display
}

void LauncherEntryProgress::SetProgress(uint64_t completed, uint64_t total) {
    progress_ = total == 0
                    ? 0.0
                    : static_cast<double>(std::min(completed, total)) / static_cast<double>(total);
    // A value shows normal progress from the first one on, whatever state was set before.
    Send({{QStringLiteral("progress"), progress_}, {QStringLiteral("progress-visible"), true}});
}

void LauncherEntryProgress::SetState(TaskbarState state) {
    const bool visible = state != TaskbarState::NoProgress;
    Send({{QStringLiteral("progress"), progress_},
          {QStringLiteral("progress-visible"), visible},
          {QStringLiteral("urgent"), state == TaskbarState::Error}});
}

}  // namespace quill
