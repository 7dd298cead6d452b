#include "fakes/fake_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

namespace quill::testing {

namespace {
const QString kConnectionName = QStringLiteral("fake-desktop-portal");
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The sender's unique name as portals put it into object paths.
QString SenderPart(const QDBusMessage& call) {
    // Drops the leading character of the unique name and turns dots into underscores, e.g. ":1.42"
    // becomes "1_42".
    QString sender = call.service();
    sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return sender;
}

// For example, kind "request", sender ":1.42" and token "t1" give
// "/org/freedesktop/portal/desktop/request/1_42/t1".
QString ObjectFor(const QDBusMessage& call, const char* kind, const QString& token) {
    return kPath + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/') + SenderPart(call) +
           QLatin1Char('/') + token;
}

// Portal methods carry their options as the last argument; a call without arguments yields an
// empty map.
QVariantMap LastOptions(const QDBusMessage& call) {
    const QList<QVariant> args = call.arguments();
    return args.isEmpty() ? QVariantMap{} : qdbus_cast<QVariantMap>(args.back());
}

// The signal is emitted from the request path itself, so only a caller already subscribed to that
// path receives it.
void SendResponse(const QDBusConnection& bus, const QString& request, uint response,
                  const QVariantMap& results) {
    QDBusMessage signal = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << response << results;
    bus.send(signal);
}

}  // namespace

class FakePortalObject : public QDBusVirtualObject {
public:
    FakePortalObject(FakePortal& owner, bool globalShortcuts)
        : owner_(owner), globalShortcuts_(globalShortcuts) {}

    QString introspect(const QString& /*path*/) const override { return {}; }

    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
        const QString interface = call.interface();
        // Only the interface name in the first argument is checked; any property of a served
        // interface is reported as version 1.
        if (interface == kProperties && call.member() == QStringLiteral("Get")) {
            const QString asked = call.arguments().value(0).toString();
            if (asked == kScreenshot || (globalShortcuts_ && asked == kShortcuts)) {
                bus.send(call.createReply(QVariant::fromValue(QDBusVariant(uint{1}))));
            } else {
                bus.send(call.createErrorReply(QDBusError::UnknownInterface, asked));
            }
            return true;
        }
        if (interface == kScreenshot && call.member() == QStringLiteral("Screenshot")) {
            Screenshot(call, bus);
            return true;
        }
        if (globalShortcuts_ && interface == kShortcuts) {
            Shortcuts(call, bus);
            return true;
        }
        // Returning true here marks the message as answered, because the error reply was already
        // sent.
        bus.send(call.createErrorReply(QDBusError::UnknownMethod, call.member()));
        return true;
    }

private:
    void Screenshot(const QDBusMessage& call, const QDBusConnection& bus) {
        const QVariantMap options = LastOptions(call);
        const QString request =
            ObjectFor(call, "request", options.value(QStringLiteral("handle_token")).toString());
        // The script is copied under the lock so a concurrent AnswerWith cannot change it
        // mid-answer. The options are recorded before answering, so Calls() lists a call even
        // under Silence.
        FakePortal::Script script;
        {
            const std::lock_guard lock(owner_.mutex_);
            owner_.calls_.push_back(options);
            script = owner_.script_;
        }
        // 0, 1 and 2 are the portal's success, cancelled and other-failure response codes.
        switch (script.answer) {
            case FakePortal::Answer::Picture:
                SendResponse(bus, request, 0, {{QStringLiteral("uri"), script.uri}});
                break;
            case FakePortal::Answer::Cancel:
                SendResponse(bus, request, 1, {});
                break;
            case FakePortal::Answer::Fail:
                SendResponse(bus, request, 2, {});
                break;
            case FakePortal::Answer::Silence:
                break;
        }
        // The reply goes after the signal, as a quick real portal would send it.
        bus.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    }

    void Shortcuts(const QDBusMessage& call, const QDBusConnection& bus) {
        const QVariantMap options = LastOptions(call);
        const QString request =
            ObjectFor(call, "request", options.value(QStringLiteral("handle_token")).toString());
        // The lock is held through the sends because session_, bound_ and bindResponse are all
        // touched here.
        const std::lock_guard lock(owner_.mutex_);
        owner_.shortcutCalls_.push_back(call.member());
        if (call.member() == QStringLiteral("CreateSession")) {
            // Kept for Activate, which addresses its signal to the last session created.
            owner_.session_ = ObjectFor(
                call, "session", options.value(QStringLiteral("session_handle_token")).toString());
            SendResponse(bus, request, 0, {{QStringLiteral("session_handle"), owner_.session_}});
        } else if (call.member() == QStringLiteral("BindShortcuts")) {
            // Each BindShortcuts replaces the earlier bindings rather than adding to them.
            owner_.bound_.clear();
            // The second argument is the array of (id, properties) structures; each one is read
            // into a Shortcut pair.
            const QDBusArgument entries = call.arguments().value(1).value<QDBusArgument>();
            entries.beginArray();
            while (!entries.atEnd()) {
                FakePortal::Shortcut entry;
                entries.beginStructure();
                entries >> entry.first >> entry.second;
                entries.endStructure();
                owner_.bound_.push_back(entry);
            }
            entries.endArray();
            SendResponse(bus, request, owner_.script_.bindResponse, {});
        }
        // Methods other than CreateSession and BindShortcuts are recorded and get this reply, but
        // no Response signal.
        bus.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    }

    FakePortal& owner_;
    bool globalShortcuts_;
};

FakePortal::FakePortal(bool globalShortcuts)
    : object_(std::make_unique<FakePortalObject>(*this, globalShortcuts)),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {
    // The object moves to the portal's thread before it is registered, so incoming calls are
    // handled there and not on a test thread that may be blocked.
    object_->moveToThread(&thread_);
    thread_.start();
    // Registered() is true only if both the object path and the service name were taken.
    registered_ = bus_.registerVirtualObject(kPath, object_.get(), QDBusConnection::SingleNode) &&
                  bus_.registerService(kService);
}

// Name and object are withdrawn and the connection dropped before the thread stops.
FakePortal::~FakePortal() {
    bus_.unregisterService(kService);
    bus_.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(kConnectionName);
    thread_.quit();
    thread_.wait();
}

void FakePortal::AnswerWith(Answer answer, const QString& uri) {
    const std::lock_guard lock(mutex_);
    script_.answer = answer;
    script_.uri = uri;
}

std::vector<QVariantMap> FakePortal::Calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<QString> FakePortal::ShortcutCalls() const {
    const std::lock_guard lock(mutex_);
    return shortcutCalls_;
}

std::vector<FakePortal::Shortcut> FakePortal::BoundShortcuts() const {
    const std::lock_guard lock(mutex_);
    return bound_;
}

void FakePortal::AnswerBindWith(uint response) {
    const std::lock_guard lock(mutex_);
    script_.bindResponse = response;
}

void FakePortal::Activate(const QString& id) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kShortcuts, QStringLiteral("Activated"));
    {
        const std::lock_guard lock(mutex_);
        // session_ is read under the lock because the portal thread writes it. The timestamp is
        // zero and the options are empty.
        signal << QVariant::fromValue(QDBusObjectPath(session_)) << id << qulonglong{0}
               << QVariantMap{};
    }
    bus_.send(signal);
}

}  // namespace quill::testing
