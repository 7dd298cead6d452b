#include "fakes/fake_portal.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace quill::testing {

namespace {
const QString kConnectionName = QStringLiteral("fake-screenshot-portal");
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
}  // namespace

class FakePortalService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)

public:
    explicit FakePortalService(FakeScreenshotPortal& owner) : owner_(owner) {}
    uint version() const { return 2; }

public slots:
    QDBusObjectPath Screenshot(const QString& /*parentWindow*/, const QVariantMap& options) {
        owner_.Record(options);
        QString sender = message().service();
        sender.remove(0, 1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                                options.value(QStringLiteral("handle_token")).toString();
        const FakeScreenshotPortal::Script script = owner_.CurrentScript();
        uint response = 0;
        QVariantMap results;
        switch (script.answer) {
            case FakeScreenshotPortal::Answer::Picture:
                results.insert(QStringLiteral("uri"), script.uri);
                break;
            case FakeScreenshotPortal::Answer::Cancel:
                response = 1;
                break;
            case FakeScreenshotPortal::Answer::Fail:
                response = 2;
                break;
            case FakeScreenshotPortal::Answer::Silence:
                return QDBusObjectPath(request);
        }
        QDBusMessage signal = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        connection().send(signal);
        return QDBusObjectPath(request);
    }

private:
    FakeScreenshotPortal& owner_;
};

FakeScreenshotPortal::FakeScreenshotPortal()
    : service_(std::make_unique<FakePortalService>(*this)),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {
    service_->moveToThread(&thread_);
    thread_.start();
    registered_ = bus_.registerObject(
                      kPath, service_.get(),
                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
                  bus_.registerService(kService);
}

FakeScreenshotPortal::~FakeScreenshotPortal() {
    bus_.unregisterService(kService);
    bus_.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(kConnectionName);
    thread_.quit();
    thread_.wait();
}

void FakeScreenshotPortal::AnswerWith(Answer answer, const QString& uri) {
    const std::lock_guard lock(mutex_);
    script_ = {answer, uri};
}

std::vector<QVariantMap> FakeScreenshotPortal::Calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

FakeScreenshotPortal::Script FakeScreenshotPortal::CurrentScript() const {
    const std::lock_guard lock(mutex_);
    return script_;
}

void FakeScreenshotPortal::Record(const QVariantMap& options) {
    const std::lock_guard lock(mutex_);
    calls_.push_back(options);
}

}  // namespace quill::testing

#include "fake_portal.moc"
