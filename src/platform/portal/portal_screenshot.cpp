#include "platform/portal/portal_screenshot.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace quill {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kResponse = QStringLiteral("Response");
constexpr int kAvailableTimeoutMs = 5000;

// Where the portal puts the Request object for `token`, so that its Response can be
// subscribed to before the call (a quick portal answers before the call returns).
QString RequestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    sender.remove(0, 1);  // the leading ':'
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

PortalShot FromResponse(uint response, const QVariantMap& results) {
    PortalShot shot;
    switch (response) {
        case 0: {
            const QUrl uri(results.value(QStringLiteral("uri")).toString());
            if (!uri.isLocalFile()) {
                shot.status = PortalShot::Status::Failed;
                shot.detail =
                    "the portal named no local file (" + uri.toString().toStdString() + ")";
                return shot;
            }
            shot.status = PortalShot::Status::Taken;
            shot.path = uri.toLocalFile().toStdString();
            return shot;
        }
        case 1:
            shot.status = PortalShot::Status::Cancelled;
            return shot;
        default:
            shot.status = PortalShot::Status::Failed;
            return shot;
    }
}

PortalShot FromErrorReply(const QDBusError& error) {
    PortalShot shot;
    switch (error.type()) {
        case QDBusError::ServiceUnknown:
        case QDBusError::UnknownObject:
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownMethod:
            shot.status = PortalShot::Status::Missing;
            break;
        case QDBusError::NoReply:
        case QDBusError::Timeout:
            shot.status = PortalShot::Status::NoAnswer;
            break;
        default:
            shot.status = PortalShot::Status::Failed;
            break;
    }
    shot.detail = error.message().toStdString();
    return shot;
}

}  // namespace

// Collects the one outcome of a request, from the Request's Response or from the call's
// error reply, and ends the wait.
class PortalAnswerCatcher : public QObject {
    Q_OBJECT

public:
    std::optional<PortalShot> shot;
    QEventLoop loop;

    void Settle(PortalShot outcome) {
        if (!shot) {
            shot = std::move(outcome);
            loop.quit();
        }
    }

public slots:
    void Response(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        if (args.size() < 2) {
            Settle({PortalShot::Status::Failed, {}, "the portal's answer was malformed"});
            return;
        }
        Settle(FromResponse(args[0].toUInt(), qdbus_cast<QVariantMap>(args[1])));
    }
};

std::string PortalShotMessage(const PortalShot& shot) {
    auto withDetail = [&](std::string text) {
        return shot.detail.empty() ? text : text + " (" + shot.detail + ")";
    };
    switch (shot.status) {
        case PortalShot::Status::Taken:
            return {};
        case PortalShot::Status::Cancelled:
            return "The screenshot was cancelled in the desktop's dialog.";
        case PortalShot::Status::Failed:
            return withDetail("The desktop refused to take a screenshot.");
        case PortalShot::Status::Missing:
            return withDetail(
                "This desktop offers no screenshot portal (org.freedesktop.portal.Screenshot); "
                "install xdg-desktop-portal and the backend for your desktop.");
        case PortalShot::Status::NoAnswer:
            return "The desktop's screenshot portal did not answer in time.";
    }
    return {};
}

PortalScreenshot::PortalScreenshot(QDBusConnection bus, Deadlines deadlines)
    : bus_(std::move(bus)), deadlines_(deadlines) {}

bool PortalScreenshot::Available() const {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kScreenshot << QStringLiteral("version");
    return bus_.call(get, QDBus::Block, kAvailableTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

PortalShot PortalScreenshot::Take(bool interactive) {
    if (!bus_.isConnected()) {
        return {PortalShot::Status::Missing, {}, "no session bus"};
    }
    const QString token = QStringLiteral("quill%1_%2")
                              .arg(++requests_)
                              .arg(QRandomGenerator::global()->bounded(1U << 30U));
    QString requestPath = RequestPath(bus_, token);
    PortalAnswerCatcher catcher;
    const char* slot = SLOT(Response(QDBusMessage));
    bus_.connect(kService, requestPath, kRequest, kResponse, &catcher, slot);

    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kScreenshot, QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("interactive"), interactive}};
    const std::chrono::milliseconds deadline =
        interactive ? deadlines_.interactive : deadlines_.frozen;
    QDBusPendingCallWatcher watcher(bus_.asyncCall(call, static_cast<int>(deadline.count())));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &catcher, [&] {
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            catcher.Settle(FromErrorReply(reply.error()));
            return;
        }
        // A portal older than handle_token puts the request elsewhere.
        const QString handle = reply.value().path();
        if (handle != requestPath && !catcher.shot) {
            bus_.disconnect(kService, requestPath, kRequest, kResponse, &catcher, slot);
            requestPath = handle;
            bus_.connect(kService, requestPath, kRequest, kResponse, &catcher, slot);
        }
    });
    QTimer::singleShot(deadline, &catcher, [&] {
        catcher.Settle({PortalShot::Status::NoAnswer, {}, {}});
    });
    if (!catcher.shot) {
        catcher.loop.exec();
    }
    bus_.disconnect(kService, requestPath, kRequest, kResponse, &catcher, slot);
    return *catcher.shot;
}

}  // namespace quill

#include "portal_screenshot.moc"
