#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace quill::testing {

// Listens, on a bus connection of its own, to the launcher-entry Update signals as a dock
// would, and keeps each one in order.
class LauncherWatcher : public QObject {
    Q_OBJECT

public:
    LauncherWatcher();
    ~LauncherWatcher() override;

    // Whether the watcher's connection is up and subscribed.
    bool Listening() const { return listening_; }

    QList<QPair<QString, QVariantMap>> updates;

public slots:
    void Update(const QString& appUri, const QVariantMap& properties);

private:
    QDBusConnection bus_;
    bool listening_ = false;
};

}  // namespace quill::testing
