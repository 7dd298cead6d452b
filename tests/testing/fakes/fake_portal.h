#pragma once

#include <QDBusConnection>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <vector>

namespace quill::testing {

class FakePortalService;

// org.freedesktop.portal.Screenshot on the test's session bus, served from a thread and
// connection of its own, so that a caller that blocks or waits in an event loop is served
// all the same. Like a quick real portal, it sends the Request's Response before the
// method's reply, so a caller that subscribes after the call misses it.
class FakeScreenshotPortal {
public:
    enum class Answer {
        Picture,  // response 0 with `uri`
        Cancel,   // response 1
        Fail,     // response 2
        Silence,  // never answers
    };

    FakeScreenshotPortal();
    ~FakeScreenshotPortal();
    FakeScreenshotPortal(const FakeScreenshotPortal&) = delete;
    FakeScreenshotPortal& operator=(const FakeScreenshotPortal&) = delete;

    // Whether the service name was taken on the bus.
    bool Registered() const { return registered_; }
    // How the following calls are answered.
    void AnswerWith(Answer answer, const QString& uri = {});
    // The options of every Screenshot call so far.
    std::vector<QVariantMap> Calls() const;

private:
    friend class FakePortalService;
    struct Script {
        Answer answer = Answer::Silence;
        QString uri;
    };
    Script CurrentScript() const;
    void Record(const QVariantMap& options);

    mutable std::mutex mutex_;
    Script script_;
    std::vector<QVariantMap> calls_;
    QThread thread_;
    std::unique_ptr<FakePortalService> service_;
    QDBusConnection bus_;
    bool registered_ = false;
};

}  // namespace quill::testing
