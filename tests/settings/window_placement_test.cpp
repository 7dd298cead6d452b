/*
 * Tests how a window position is saved to and restored from a key-value store, and when a window
 * counts as lying on a monitor. SavePlacement writes the rectangle under a plain name and under a
 * name carrying the screen size, next to fixed version, min-max and pixel-density entries.
 * RestorePlacement gives back only the left-top corner. It prefers the entry for the current
 * screen size and gives nothing when the stored density differs or a value does not parse.
 * LiesOnAMonitor is checked against a fixed three-monitor layout.
 */
#include "settings/window_placement.h"

#include <gtest/gtest.h>

#include "fixtures/case_name.h"
#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

TEST(WindowPlacementTest, SavesBothNameFormsAndRestoresLeftTop) {
    fake::FakeKeyValueStore store;
    // The rectangle is given by left, top, right and bottom edges and is stored in that order. The
    // last argument holds pixels per inch, then screen width and height, as the stored names show.
    SavePlacement(store, Rect::FromEdges(10, 20, 500, 498), {96, 1600, 1000});
    EXPECT_EQ(store.Read("QuilletUploader", "NormPos"), "10,20,500,498");
    EXPECT_EQ(store.Read("QuilletUploader", "NormPos(1600x1000)"), "10,20,500,498");
    EXPECT_EQ(store.Read("QuilletUploader", "MinMaxPos"), "-1,-1,-1,-1");
    EXPECT_EQ(store.Read("QuilletUploader", "FormVersion"), "0");
    EXPECT_EQ(store.Read("QuilletUploader", "PixelsPerInch"), "96");
    // Only left and top come back, here 10 and 20.
    EXPECT_EQ(RestorePlacement(store, {96, 1600, 1000}), (Point{10, 20}));
}

TEST(WindowPlacementTest, PrefersScreenSizeVariantAndChecksPixelsPerInch) {
    fake::FakeKeyValueStore store;
    store.Write("QuilletUploader", "PixelsPerInch", "96");
    store.Write("QuilletUploader", "NormPos", "1,2,3,4");
    store.Write("QuilletUploader", "NormPos(800x600)", "5,6,7,8");
    // At 800x600 the sized entry wins; at 1024x768 there is no sized entry, so the plain NormPos
    // is used.
    EXPECT_EQ(RestorePlacement(store, {96, 800, 600}), (Point{5, 6}));
    EXPECT_EQ(RestorePlacement(store, {96, 1024, 768}), (Point{1, 2}));
    // A stored density of 96 against a current 120 refuses every entry.
    EXPECT_FALSE(RestorePlacement(store, {120, 800, 600}));
    store.Write("QuilletUploader", "NormPos", "1,2,x,4");
    // A bad plain entry gives nothing rather than a partial position.
    EXPECT_FALSE(RestorePlacement(store, {96, 1024, 768}));
    store.Write("QuilletUploader", "PixelsPerInch", "ninety-six");
    // A density that is not a number refuses even the valid sized entry.
    EXPECT_FALSE(RestorePlacement(store, {96, 800, 600}));
}

// One window rectangle, and whether it should count as lying on a monitor; name labels the case in
// test output.
struct MonitorCase {
    const char* name;
    Rect window;
    bool onAMonitor;
};
// Lets gtest print the case name instead of raw bytes.
void PrintTo(const MonitorCase& c, std::ostream* os) {
    *os << c.name;
}

class LiesOnAMonitorTest : public ::testing::TestWithParam<MonitorCase> {};

// A monitor left of the primary one, a taller one right of it.
TEST_P(LiesOnAMonitorTest, NeedsTheTopEdgeAndAGripOnSomeMonitor) {
    // The left monitor spans x from -1920 to 0, the primary 0 to 1920 (both y 0 to 1080), and the
    // right one 1920 to 3840 with y from -200 to 1240.
    const std::vector<Rect> monitors{Rect::FromEdges(-1920, 0, 0, 1080),
                                     Rect::FromEdges(0, 0, 1920, 1080),
                                     Rect::FromEdges(1920, -200, 3840, 1240)};
    EXPECT_EQ(LiesOnAMonitor(GetParam().window, monitors), GetParam().onAMonitor);
}

// A right edge at -1880 leaves 40 columns on the left monitor and counts; at -1900 only 20 remain
// and it does not. A top at -300 fails even though the bottom reaches the primary, while -150
// passes on the taller monitor. A top at 1080 is the first row below the primary.
INSTANTIATE_TEST_SUITE_P(
    Places, LiesOnAMonitorTest,
    ::testing::Values(
        MonitorCase{"OnThePrimary", Rect::FromEdges(100, 100, 590, 578), true},
        MonitorCase{"LeftOfThePrimary", Rect::FromEdges(-1500, 100, -1010, 578), true},
        MonitorCase{"AcrossTwoMonitors", Rect::FromEdges(-200, 10, 290, 488), true},
        MonitorCase{"AboveThePrimaryOnATallerMonitor", Rect::FromEdges(2000, -150, 2490, 328),
                    true},
        MonitorCase{"MostlyOffTheLeftEdge", Rect::FromEdges(-2400, 100, -1880, 578), true},
        MonitorCase{"OnlyAFewPixelsShowing", Rect::FromEdges(-2400, 100, -1900, 578), false},
        MonitorCase{"AboveEveryMonitor", Rect::FromEdges(100, -300, 590, 178), false},
        MonitorCase{"BelowEveryMonitor", Rect::FromEdges(100, 1080, 590, 1558), false},
        MonitorCase{"WhereAMonitorWasUnplugged", Rect::FromEdges(4000, 100, 4490, 578), false}),
    testing::CaseName());

}  // namespace
}  // namespace quill
