/*
 * Sends notices to the desktop notification service over D-Bus without blocking. The constructor
 * subscribes to the service's ActionInvoked and NotificationClosed signals and asks once,
 * asynchronously, for its capabilities. Until that answer arrives, Notify queues notices; once it
 * comes, they are all sent with markup_ fixed. Send issues an asynchronous Notify call and, when
 * the reply brings an id, files the notice's actions under it in actions_, which the two signal
 * slots read and prune.
 */
#include "platform/dbus/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace quill {

namespace {

QDBusMessage ServiceCall(const char* method) {
    // Every call goes to the same service name, object path and interface; only the method
    // differs.
    return QDBusMessage::createMethodCall(QString::fromLatin1(DesktopNotifier::kService),
                                          QString::fromLatin1(DesktopNotifier::kObjectPath),
                                          QString::fromLatin1(DesktopNotifier::kInterface),
                                          QString::fromLatin1(method));
}

// Services that take markup in the body would read a link's "&" or a server's error text
// as markup.
QString BodyText(const std::string& text, bool markup) {
    const QString plain = QString::fromStdString(text);
    // With markup on, "a & b" is sent as "a &amp; b", so the service shows the ampersand instead
    // of parsing it.
    return markup ? plain.toHtmlEscaped() : plain;
}

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QString appName, QString desktopEntry)
    : bus_(std::move(bus)), appName_(std::move(appName)), desktopEntry_(std::move(desktopEntry)) {
    const QString service = QString::fromLatin1(kService);
    const QString path = QString::fromLatin1(kObjectPath);
    const QString interface = QString::fromLatin1(kInterface);
    // Subscribed in the constructor, before any Notify call can go out.
    bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(ActionInvoked(uint, QString)));
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(ServiceCall("GetCapabilities")), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        // An error reply leaves markup_ false, so bodies go out unescaped; the queue is still
        // flushed.
        markup_ = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
        capabilitiesKnown_ = true;
        // std::exchange empties waiting_ before the loop, and capabilitiesKnown_ is already true,
        // so each queued notice goes straight to Send.
        for (Notice& notice : std::exchange(waiting_, {})) {
            Send(std::move(notice));
        }
    });
}

void DesktopNotifier::Notify(Notice notice) {
    if (!capabilitiesKnown_) {
        waiting_.push_back(std::move(notice));
        return;
    }
    Send(std::move(notice));
}

void DesktopNotifier::Send(Notice notice) {
    QStringList actions;
    for (const NoticeAction& action : notice.actions) {
        actions << QString::fromStdString(action.key) << QString::fromStdString(action.label);
    }
    QDBusMessage call = ServiceCall("Notify");
    // Arguments follow the Notify signature: application name, replaces-id 0 for a new notice,
    // icon (the desktop entry), summary, body, actions as alternating key and label, hints, and
    // expire timeout -1 to let the service choose.
    call << appName_ << uint{0} << desktopEntry_ << QString::fromStdString(notice.summary)
         << BodyText(notice.body, markup_) << actions
         << QVariantMap{{QStringLiteral("desktop-entry"), desktopEntry_}} << int{-1};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, kept = std::move(notice.actions)](QDBusPendingCallWatcher* w) mutable {
                const QDBusPendingReply<uint> reply = *w;
                w->deleteLater();
                // A notice without actions is never stored, so it takes none of the kKeptNotices
                // slots.
                if (reply.isError() || kept.empty()) {
                    return;
                }
                actions_[reply.value()] = std::move(kept);
                // std::map orders by id, so the lowest ids are dropped until at most kKeptNotices
                // remain; a later click on one of them finds nothing.
                while (actions_.size() > kKeptNotices) {
                    actions_.erase(actions_.begin());
                }
            });
}

void DesktopNotifier::ActionInvoked(uint id, const QString& key) {
    const auto found = actions_.find(id);
    if (found == actions_.end()) {
        return;  // another program's notice, or one whose actions were dropped
    }
    const std::string wanted = key.toStdString();
    for (const NoticeAction& action : found->second) {
        // The first action with the clicked key runs; the entry stays until NotificationClosed
        // removes it.
        if (action.key == wanted) {
            action.run();
            return;
        }
    }
}

void DesktopNotifier::NotificationClosed(uint id, uint /*reason*/) {
    // Erasing an id that was never stored does nothing.
    actions_.erase(id);
}

}  // namespace quill
