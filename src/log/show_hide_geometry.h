#pragma once

#include "support/geometry.h"

namespace quill {

// What the main window needs to know to show or hide the log.
struct ShowHideInput {
    Size window;          // outer size of the main window now
    int listViewHeight;   // height of the log list (176 as designed)
    int filesListWidth;   // width of the pending list
    bool filesListEmpty;  // the pending list has no entries
};

// The log counts as shown when the window is at least this high.
inline constexpr int kLogShownMinHeight = 670;
inline constexpr int kShowHideWidthLimit = 900;

// The window's size after the show/hide button was clicked: hiding takes the log's height
// off (and the pending list's width plus 18 when the window is wider than the limit and the
// pending list is empty); showing adds the height (and that width when the window is
// narrower than the limit).
Size SizeAfterShowHideLog(const ShowHideInput& in);

}  // namespace quill
