/*
 * Computes the window's size after the log is shown or hidden, from its current size alone.
 */
#include "log/show_hide_geometry.h"

namespace quill {

Size SizeAfterShowHideLog(const ShowHideInput& in) {
    Size size = in.window;
    const int pendingShare = in.filesListWidth + 18;
    // A 1000 x 700 window with an empty 300-wide pending list and a 176-high log becomes 682 x
    // 524.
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
