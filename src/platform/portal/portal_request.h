#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <chrono>
#include <string>

namespace quill {

// The portal's well-known name and object.
inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// What a portal request came to: the Request's Response, or why none came.
struct PortalReply {
    enum class Status {
        Answered,  // `response` and `results` hold the Response
        Missing,   // no such portal (or interface, or method) on the bus
        NoAnswer,  // nothing came back before the deadline
        Failed,    // the call got an error reply
    };
    Status status = Status::Failed;
    uint response = 2;  // 0 done, 1 cancelled by the user, 2 failed otherwise
    QVariantMap results;
    std::string detail;  // the bus's words for an error reply
};

// Calls a portal method that answers through a Request object: `args`, then `options` with
// a fresh handle_token, go to `method` of `interface`. The Request's Response is subscribed
// to before the call (a quick portal answers before the call returns), and only from the
// portal's own name. Waits, events running, until the Response, an error reply or
// `deadline`; a late answer is ignored.
PortalReply CallPortalRequest(const QDBusConnection& bus, const QString& interface,
                              const QString& method, QList<QVariant> args, QVariantMap options,
                              std::chrono::milliseconds deadline);

// Whether the portal offers `interface` (asks for its version; may start the portal).
bool PortalOffers(const QDBusConnection& bus, const QString& interface);

}  // namespace quill
