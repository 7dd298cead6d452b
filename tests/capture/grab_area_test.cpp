/*
 * Checks AreaGrabRect's two modes: without usePrimary it returns the bounding box of every
 * monitor, with it exactly the primary monitor's rectangle, or the first monitor's when none is
 * flagged. An empty layout throws CaptureError in both modes.
 */
#include "capture/grab_area.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// Builds a Monitor named "m"; only the rectangle and the primary flag matter to these cases.
Monitor M(int x, int y, int w, int h, bool primary = false) {
    return {"m", {x, y, w, h}, primary};
}

TEST(AreaGrabRect, VirtualDesktopOrExactlyThePrimaryMonitor) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        bool usePrimary;
        Rect expected;
    };
    const std::vector<Monitor> rightIsPrimary = {M(0, 0, 1920, 1200), M(1920, 0, 1920, 1080, true)};
    for (const Case& c : {
             // Uneven heights: the boxes span x 0 to 3840 and y 0 to 1200, so the taller left
             // monitor sets the height.
             Case{"BoundingBoxOfUnevenMonitors", rightIsPrimary, false, {0, 0, 3840, 1200}},
             Case{"PrimaryOnTheRightIsGrabbedExactly", rightIsPrimary, true, {1920, 0, 1920, 1080}},
             Case{"WithoutAFlagTheFirstIsPrimary",
                  {M(100, 50, 800, 600), M(0, 0, 100, 100)},
                  true,
                  {100, 50, 800, 600}},
             Case{"MonitorsAboveAndLeft",
                  {M(500, 400, 100, 100), M(0, 0, 200, 100)},
                  false,
                  {0, 0, 600, 500}},
             Case{"OneMonitor", {M(0, 0, 1920, 1080, true)}, false, {0, 0, 1920, 1080}},
         }) {
        // The case name goes into the failure message to show which row failed.
        EXPECT_EQ(AreaGrabRect(c.monitors, c.usePrimary), c.expected) << c.name;
    }
}

TEST(AreaGrabRect, EmptyLayoutIsACaptureError) {
    EXPECT_THROW(AreaGrabRect({}, false), CaptureError);
    EXPECT_THROW(AreaGrabRect({}, true), CaptureError);
}

}  // namespace
}  // namespace quill
