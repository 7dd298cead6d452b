/*
 * Tests which stacked windows a taskbar would show, and which window stands for the desktop.
 * TaskbarWindows keeps Normal and Untyped windows, minimised ones included, and drops transient,
 * skip-taskbar, Other and Desktop windows, keeping the input's stacking order. DesktopWindow gives
 * the id of a Desktop-kind window, or the root id it was passed when there is none.
 */
#include "capture/window_filter.h"

#include <gtest/gtest.h>

#include "fixtures/case_name.h"

namespace quill {
namespace {

// Every flag is false unless given, and the title is the id as text, so each case differs only in
// what it names.
StackedWindow Window(WindowId id, WindowKind kind, bool transient = false, bool skip = false,
                     bool minimised = false) {
    return StackedWindow{id, kind, transient, skip, minimised, std::to_string(id)};
}

struct FilterCase {
    const char* name;
    StackedWindow window;
    bool kept;
};

class TaskbarFilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(TaskbarFilterTable, KeepsWhatATaskbarShows) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(TaskbarWindows({c.window}).size(), c.kept ? 1u : 0u);
}

// Each case is one window alone, so a kept window gives a result of size 1 and a dropped one an
// empty result.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskbarFilterTable,
    ::testing::Values(FilterCase{"Normal", Window(2, WindowKind::Normal), true},
                      FilterCase{"Untyped", Window(2, WindowKind::Untyped), true},
                      FilterCase{"Minimised", Window(2, WindowKind::Normal, false, false, true),
                                 true},
                      FilterCase{"TransientDialog", Window(2, WindowKind::Other, true), false},
                      FilterCase{"TransientNormal", Window(2, WindowKind::Normal, true), false},
                      FilterCase{"Utility", Window(2, WindowKind::Other), false},
                      FilterCase{"SkipTaskbar", Window(2, WindowKind::Normal, false, true), false},
                      FilterCase{"Desktop", Window(2, WindowKind::Desktop), false}),
    testing::CaseName());

TEST(TaskbarWindows, KeepTheStackingOrder) {
    // Window 3 is of kind Other and is dropped; 7, 5 and minimised 9 stay in the order they were
    // given.
    const std::vector<StackedWindow> stacked = {
        Window(7, WindowKind::Normal), Window(3, WindowKind::Other), Window(5, WindowKind::Untyped),
        Window(9, WindowKind::Normal, false, false, true)};
    std::vector<WindowId> ids;
    for (const StackedWindow& w : TaskbarWindows(stacked)) {
        ids.push_back(w.id);
    }
    EXPECT_EQ(ids, (std::vector<WindowId>{7, 5, 9}));
}

TEST(DesktopWindow, TheWindowThatDrawsTheDesktopElseTheRoot) {
    // No window is of kind Desktop, so the root id passed in, 1, comes back.
    EXPECT_EQ(DesktopWindow({Window(4, WindowKind::Normal)}, 1), 1u);
    EXPECT_EQ(DesktopWindow({Window(4, WindowKind::Normal), Window(8, WindowKind::Desktop)}, 1),
              8u);
}

}  // namespace
}  // namespace quill
