#pragma once

#include <QDBusConnection>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quill::testing {

class FakePortalObject;

// The desktop portal on the test's session bus: org.freedesktop.portal.Screenshot, and
// org.freedesktop.portal.GlobalShortcuts when asked for. It answers from a thread and a
// connection of its own, so a caller that blocks or waits in an event loop is
// served all the same. Like a quick real portal, it sends each Request's Response before
// the method's reply, so a caller that subscribes after the call misses it.
class FakePortal {
public:
    enum class Answer {
        Picture,  // response 0 with `uri`
        Cancel,   // response 1
        Fail,     // response 2
        Silence,  // never answers
    };
    using Shortcut = std::pair<QString, QVariantMap>;  // id, properties

    explicit FakePortal(bool globalShortcuts = false);
    ~FakePortal();
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    // Whether the portal's name was taken on the bus.
    bool Registered() const { return registered_; }

    // How the following Screenshot calls are answered.
    void AnswerWith(Answer answer, const QString& uri = {});
    // The options of every Screenshot call so far.
    std::vector<QVariantMap> Calls() const;

    // GlobalShortcuts: the methods called so far, by name, and the shortcuts last bound.
    std::vector<QString> ShortcutCalls() const;
    std::vector<Shortcut> BoundShortcuts() const;
    // The Response that BindShortcuts gets (0: bound, 1: the user declined).
    void AnswerBindWith(uint response);
    // The desktop saw the shortcut `id` of the last session pressed.
    void Activate(const QString& id);

private:
    friend class FakePortalObject;
    struct Script {
        Answer answer = Answer::Silence;
        QString uri;
        uint bindResponse = 0;
    };

    mutable std::mutex mutex_;
    Script script_;
    std::vector<QVariantMap> calls_;
    std::vector<QString> shortcutCalls_;
    std::vector<Shortcut> bound_;
    QString session_;
    QThread thread_;
    std::unique_ptr<FakePortalObject> object_;
    QDBusConnection bus_;
    bool registered_ = false;
};

}  // namespace quill::testing
