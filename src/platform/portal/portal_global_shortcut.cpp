/*
 * Takes a desktop-wide shortcut through the portal's GlobalShortcuts interface on D-Bus. The first
 * successful Register creates a session and binds one F11 entry; later calls only arm or disarm,
 * and Unregister only disarms, so the binding and the Activated subscription last until
 * destruction. Activated signals run the handler only while armed and only for this session and
 * shortcut id. ShortcutEntry with its stream operators supplies the a(sa{sv}) marshalling that
 * BindShortcuts needs.
 */
#include "platform/portal/portal_global_shortcut.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QRandomGenerator>

#include "platform/portal/portal_request.h"

namespace quill {

namespace {

const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One entry of BindShortcuts' a(sa{sv}).
struct ShortcutEntry {
    QString id;
    QVariantMap properties;
};

}  // namespace

}  // namespace quill

// Q_DECLARE_METATYPE must stand outside any namespace, hence closing and reopening it around this
// line.
Q_DECLARE_METATYPE(quill::ShortcutEntry)

namespace quill {

namespace {

// The structure markers make each entry marshal as (sa{sv}).
QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

// The session handle comes as a string, some portals send an object path.
QString SessionHandle(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    return value.toString();
}

}  // namespace

PortalGlobalShortcut::PortalGlobalShortcut(QDBusConnection bus, std::chrono::milliseconds deadline)
    : bus_(std::move(bus)), deadline_(deadline) {
    // Both registrations must exist before QVariant::fromValue(entries) in Bind can be sent over
    // D-Bus.
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
}

PortalGlobalShortcut::~PortalGlobalShortcut() {
    // Only a successful Bind leaves the subscription; a failed one already disconnected it.
    if (bound_) {
        bus_.disconnect(kPortalService, kPortalPath, kShortcuts, QStringLiteral("Activated"), this,
                        SLOT(Activated(QDBusMessage)));
    }
}

bool PortalGlobalShortcut::Offered(const QDBusConnection& bus) {
    return PortalOffers(bus, kShortcuts);
}

bool PortalGlobalShortcut::Register() {
    // Once bound, Register no longer calls the portal; a failed Bind is tried again on the next
    // Register.
    if (!bound_) {
        bound_ = Bind();
    }
    armed_ = bound_;
    return armed_;
}

bool PortalGlobalShortcut::Unregister() {
    armed_ = false;
    return true;
}

void PortalGlobalShortcut::OnPressed(std::function<void()> pressed) {
    pressed_ = std::move(pressed);
}

bool PortalGlobalShortcut::Bind() {
    // bounded(1 << 30) gives 0 to 1073741823, so separate sessions get distinct handle tokens.
    const QString sessionToken =
        QStringLiteral("quill_shortcuts_%1").arg(QRandomGenerator::global()->bounded(1U << 30U));
    const PortalReply created =
        CallPortalRequest(bus_, kShortcuts, QStringLiteral("CreateSession"), {},
                          {{QStringLiteral("session_handle_token"), sessionToken}}, deadline_);
    // A time-out or any other unanswered status fails like a refusal, before session_ is set.
    if (created.status != PortalReply::Status::Answered || created.response != 0) {
        return false;
    }
    session_ = SessionHandle(created.results.value(QStringLiteral("session_handle")));
    // Without a handle there is nothing to bind to, and Register reports failure.
    if (session_.isEmpty()) {
        return false;
    }
    // Listening before binding: the first activation may follow at once.
    bus_.connect(kPortalService, kPortalPath, kShortcuts, QStringLiteral("Activated"), this,
                 SLOT(Activated(QDBusMessage)));
    const QList<ShortcutEntry> entries{
        {QString::fromLatin1(kShortcutId),
         {{QStringLiteral("description"), QStringLiteral("Capture active window")},
          {QStringLiteral("preferred_trigger"), QStringLiteral("F11")}}}};
    const PortalReply bound = CallPortalRequest(
        bus_, kShortcuts, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(entries), QString()},
        {}, deadline_);
    if (bound.status != PortalReply::Status::Answered || bound.response != 0) {
        bus_.disconnect(kPortalService, kPortalPath, kShortcuts, QStringLiteral("Activated"), this,
                        SLOT(Activated(QDBusMessage)));
        return false;
    }
    return true;
}

void PortalGlobalShortcut::Activated(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    // The first two arguments are the session handle and the shortcut id; a shorter signal is
    // ignored.
    if (args.size() < 2 || !armed_ || !pressed_) {
        return;
    }
    if (SessionHandle(args[0]) != session_ || args[1].toString() != QLatin1String(kShortcutId)) {
        return;  // another program's session, or another shortcut
    }
    pressed_();
}

}  // namespace quill
