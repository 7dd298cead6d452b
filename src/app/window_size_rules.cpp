/*
 * Applies the main window's size rules: the queue widens or narrows the width by the pending
 * panel, and the log button changes outer height and width.
 */
#include "app/window_size_rules.h"

namespace quill {

void ApplyWideningRule(WindowLayout& layout, size_t entries, bool uploading) {
    // Width exactly 900 is neither narrow nor wide. Example: 490 with two entries becomes 490 +
    // 504 = 994.
    if (layout.Width() < kWideThreshold && entries >= 1 && (uploading || entries > 1)) {
        layout.SetWidth(layout.Width() + kPendingPanelWidth);
    }
}

void ApplyNarrowingRule(WindowLayout& layout, size_t entriesLeft) {
    if (layout.Width() > kWideThreshold && entriesLeft == 0 && layout.Height() < kLogShownHeight) {
        layout.SetWidth(layout.Width() - kPendingPanelWidth);
    }
}

Size SizeAfterShowHideLog(const ShowHideInput& in) {
    Size size = in.window;
    const int pendingShare = in.filesListWidth + 18;
    if (size.height >= kLogShownMinHeight) {
        size.height -= in.listViewHeight;
        if (size.width > kShowHideWidthLimit && in.filesListEmpty) {
            size.width -= pendingShare;
        }
    } else {
        size.height += in.listViewHeight;
        if (size.width < kShowHideWidthLimit) {
            size.width += pendingShare;
        }
    }
    return size;
}

}  // namespace quill
