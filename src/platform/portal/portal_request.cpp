/*
 * Runs one request to the desktop portal and waits for its single outcome. CallPortalRequest picks
 * a fresh token and derives the Request object path the portal will use for it. It subscribes a
 * PortalAnswerCatcher to that path's Response signal, then sends the call asynchronously. The
 * call's error reply, the Response or a deadline timer each try to settle the catcher, and only
 * the first one counts; the catcher's local event loop runs until then. PortalOffers is a
 * separate, blocking probe.
 */
#include "platform/portal/portal_request.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <atomic>
#include <optional>

namespace quill {

namespace {

const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kResponse = QStringLiteral("Response");
// Used only by the blocking probe in PortalOffers, which runs no events while it waits.
constexpr int kOffersTimeoutMs = 5000;

// A token no earlier request of this process used.
QString FreshToken() {
    // The counter keeps tokens distinct within the process even if the random part repeats; the
    // third request, for example, gets "quill3_" followed by a number below 2^30.
    static std::atomic<unsigned> requests{0};
    return QStringLiteral("quill%1_%2")
        .arg(++requests)
        .arg(QRandomGenerator::global()->bounded(1U << 30U));
}

// Where the portal puts the Request object for `token`.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
    // A unique name such as ":1.42" becomes "1_42", giving kPortalPath + "/request/1_42/" + token.
    QString sender = bus.baseService();
    sender.remove(0, 1);  // the leading ':'
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

PortalReply FromErrorReply(const QDBusError& error) {
    PortalReply reply;
    // Errors meaning nothing on the bus answers to this name, object, interface or method count as
    // Missing, and a call timeout counts as NoAnswer. Anything else is Failed.
    switch (error.type()) {
        case QDBusError::ServiceUnknown:
        case QDBusError::UnknownObject:
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownMethod:
            reply.status = PortalReply::Status::Missing;
            break;
        case QDBusError::NoReply:
        case QDBusError::Timeout:
            reply.status = PortalReply::Status::NoAnswer;
            break;
        default:
            reply.status = PortalReply::Status::Failed;
            break;
    }
    reply.detail = error.message().toStdString();
    return reply;
}

}  // namespace

// Collects the one outcome of a request, from the Request's Response or from the call's
// error reply, and ends the wait.
class PortalAnswerCatcher : public QObject {
    Q_OBJECT

public:
    std::optional<PortalReply> reply;
    QEventLoop loop;

    // Only the first outcome is kept and quits the loop; a later Response, error reply or timer
    // tick is dropped.
    void Settle(PortalReply outcome) {
        if (!reply) {
            reply = std::move(outcome);
            loop.quit();
        }
    }

public slots:
    void Response(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        PortalReply answered;
        // A Response without both the code and the results map is settled with the default Failed
        // status.
        if (args.size() < 2) {
            answered.detail = "the portal's answer was malformed";
            Settle(answered);
            return;
        }
        answered.status = PortalReply::Status::Answered;
        answered.response = args[0].toUInt();
        answered.results = qdbus_cast<QVariantMap>(args[1]);
        Settle(answered);
    }
};

PortalReply CallPortalRequest(const QDBusConnection& bus, const QString& interface,
                              const QString& method, QList<QVariant> args, QVariantMap options,
                              std::chrono::milliseconds deadline) {
    if (!bus.isConnected()) {
        return {PortalReply::Status::Missing, 2, {}, "no session bus"};
    }
    QDBusConnection connection = bus;
    const QString token = FreshToken();
    QString requestPath = RequestPath(connection, token);
    PortalAnswerCatcher catcher;
    const char* slot = SLOT(Response(QDBusMessage));
    connection.connect(kPortalService, requestPath, kRequest, kResponse, &catcher, slot);

    options.insert(QStringLiteral("handle_token"), token);
    args.append(options);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
    call.setArguments(args);
    // The deadline also serves as the bus call's timeout, so a portal that never replies produces
    // a NoReply error, which maps to NoAnswer.
    QDBusPendingCallWatcher watcher(connection.asyncCall(call, static_cast<int>(deadline.count())));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &catcher, [&] {
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            catcher.Settle(FromErrorReply(reply.error()));
            return;
        }
        // A portal older than handle_token puts the request elsewhere.
        const QString handle = reply.value().path();
        // Resubscribes only while nothing has settled yet; requestPath keeps the final path for
        // the disconnect at the end.
        if (handle != requestPath && !catcher.reply) {
            connection.disconnect(kPortalService, requestPath, kRequest, kResponse, &catcher, slot);
            requestPath = handle;
            connection.connect(kPortalService, requestPath, kRequest, kResponse, &catcher, slot);
        }
    });
    // The timer is bound to the catcher, so it goes away with it when the function returns.
    QTimer::singleShot(deadline, &catcher, [&] {
        catcher.Settle({PortalReply::Status::NoAnswer, 2, {}, {}});
    });
    // Skips the wait when an outcome has already arrived.
    if (!catcher.reply) {
        catcher.loop.exec();
    }
    // Unsubscribes from the path last listened to, so a late Response finds no receiver.
    connection.disconnect(kPortalService, requestPath, kRequest, kResponse, &catcher, slot);
    return *catcher.reply;
}

bool PortalOffers(const QDBusConnection& bus, const QString& interface) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << interface << QStringLiteral("version");
    // Any normal reply to Properties.Get for the interface's version counts as offered; an error
    // reply or a timeout means it is not.
    return bus.call(get, QDBus::Block, kOffersTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace quill

#include "portal_request.moc"
