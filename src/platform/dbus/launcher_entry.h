#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include "platform/taskbar_progress.h"

namespace quill {

// Taskbar progress through the launcher-entry interface that docks and panels watch: each
// change is broadcast as the signal com.canonical.Unity.LauncherEntry.Update with the
// program's desktop-entry address and the properties "progress" (0 to 1),
// "progress-visible" and "urgent" (the error state).
class LauncherEntryProgress : public TaskbarProgress {
public:
    // The desktop entry of the application id (kApplicationId).
    static constexpr const char* kAppUri = "application://org.quilluploader.uploader.desktop";
    static constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";
    static constexpr const char* kObjectPath = "/org/quilluploader/LauncherEntry";

    explicit LauncherEntryProgress(QDBusConnection bus);

    // Whether a session bus can be reached (the taskbar is then taken to be available).
    static bool SessionBusAvailable();

    void SetProgress(uint64_t completed, uint64_t total) override;
    void SetState(TaskbarState state) override;

private:
    void Send(const QVariantMap& properties);

    QDBusConnection bus_;
    double progress_ = 0.0;
};

}  // namespace quill
