/*
 * Widens or narrows the main window by the pending panel's width, 486 + 18 = 504 pixels, depending
 * on the queue's state.
 */
#include "queue/window_width_rules.h"

namespace quill {

void ApplyWideningRule(WindowLayout& layout, size_t entries, bool uploading) {
    // A window exactly 900 wide is neither widened here nor narrowed below.
    if (layout.Width() < kWideThreshold && entries >= 1 && (uploading || entries > 1)) {
        layout.SetWidth(layout.Width() + kPendingPanelWidth);
    }
}

void ApplyNarrowingRule(WindowLayout& layout, size_t entriesLeft) {
    if (layout.Width() > kWideThreshold && entriesLeft == 0 && layout.Height() < kLogShownHeight) {
        layout.SetWidth(layout.Width() - kPendingPanelWidth);
    }
}

}  // namespace quill
