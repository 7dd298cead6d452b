// Stored window places with two monitors side by side, the left one at negative
// coordinates (the test's screen layout, two_monitors.json).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "fixtures/gui_test.h"
#include "harness/main_window_harness.h"
#include "settings/gui/settings_window.h"
#include "settings/window_placement.h"

namespace quill {
namespace {

class WindowPositionTest : public testing::GuiTest {
protected:
    testing::MainWindowHarness harness_;

    void SetUp() override { ASSERT_EQ(QGuiApplication::screens().size(), 2); }

    // What closing a window at (left, top) leaves in the store.
    void Store(int left, int top) {
        SavePlacement(harness_.store, Rect::FromEdges(left, top, left + 490, top + 478),
                      {96, 1920, 1080});
    }
};

TEST_F(WindowPositionTest, MainWindowStoredOnTheLeftMonitorReopensThere) {
    Store(-1500, 100);
    auto form = harness_.Make();
    form->show();
    EXPECT_EQ(form->pos(), QPoint(-1500, 100));
}

TEST_F(WindowPositionTest, SettingsWindowStoredOnTheLeftMonitorReopensThere) {
    Store(-1800, 300);
    SettingsWindow settings(harness_.store, harness_.prompts, "/d/");
    settings.show();
    EXPECT_EQ(settings.pos(), QPoint(-1800, 300));
}

// A place on no monitor (one that was unplugged) is not used: the window opens where it
// would without one, the settings window centred on the primary monitor.
TEST_F(WindowPositionTest, PlaceOnNoMonitorIsNotUsed) {
    Store(2500, 100);
    auto form = harness_.Make();
    form->show();
    EXPECT_NE(form->pos(), QPoint(2500, 100));
    SettingsWindow settings(harness_.store, harness_.prompts, "/d/");
    settings.show();
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(settings.geometry().center(), primary.center());
}

}  // namespace
}  // namespace quill
