// Runs on a private session bus (the test programs are started by dbus-run-session) and
// watches the launcher-entry signals as a dock would.
#include "platform/dbus/launcher_entry.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

#include "fixtures/gui_test.h"
#include "launcher_watcher.h"
#include "platform/taskbar_mirror.h"

namespace quill {
namespace {

class LauncherEntryTest : public testing::GuiTest {
protected:
    testing::LauncherWatcher watcher_;

    void SetUp() override {
        // The entry needs a session bus, and the watcher must be subscribed before anything is
        // sent.
        ASSERT_TRUE(LauncherEntryProgress::SessionBusAvailable()) << "run under dbus-run-session";
        ASSERT_TRUE(watcher_.Listening());
    }

    // Signals arrive through the event loop, so the loop runs until enough have been recorded.
    bool WaitForUpdates(qsizetype count) {
        return ProcessEventsUntil([&] { return watcher_.updates.size() >= count; });
    }
};

TEST_F(LauncherEntryTest, UploadProgressRisesThenErrorIsShownAndCleared) {
    LauncherEntryProgress entry(QDBusConnection::sessionBus());
    TaskbarMirror mirror(&entry);
    mirror.DisableTaskbarProgress();  // nothing to clear: no signal
    // Three values, 1000/4096, 3000/4096 and 1.0, then SetTaskbarProgress(100, 100) sends 1.0
    // again: four value updates, then the error and the clear make six.
    for (uint64_t position : {1000u, 3000u, 4096u}) {
        mirror.ShowSendProgress(position, 4096);
    }
    mirror.SetTaskbarProgress(100, 100);
    mirror.SetTaskbarMode(TaskbarState::Error);
    mirror.DisableTaskbarProgress();
    ASSERT_TRUE(WaitForUpdates(6));
    // Runs the loop a little longer, so any extra signal would show up in the count below.
    ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(100));  // no stragglers
    ASSERT_EQ(watcher_.updates.size(), 6);

    for (const auto& update : watcher_.updates) {
        EXPECT_EQ(update.first, "application://org.quilluploader.uploader.desktop");
    }
    const double expected[] = {1000.0 / 4096, 3000.0 / 4096, 1.0, 1.0};
    for (int i = 0; i < 4; ++i) {
        const QVariantMap& p = watcher_.updates[i].second;
        EXPECT_DOUBLE_EQ(p.value("progress").toDouble(), expected[i]) << i;
        EXPECT_TRUE(p.value("progress-visible").toBool()) << i;
        EXPECT_FALSE(p.value("urgent").toBool()) << i;
    }
    const QVariantMap& error = watcher_.updates[4].second;
    // The error state is sent as urgent while the bar stays visible; clearing hides the bar and
    // drops urgent.
    EXPECT_TRUE(error.value("urgent").toBool());
    EXPECT_TRUE(error.value("progress-visible").toBool());
    const QVariantMap& cleared = watcher_.updates[5].second;
    EXPECT_FALSE(cleared.value("urgent").toBool());
    EXPECT_FALSE(cleared.value("progress-visible").toBool());
}

}  // namespace
}  // namespace quill
