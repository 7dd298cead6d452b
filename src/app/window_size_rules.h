#pragma once

#include <cstddef>

#include "support/geometry.h"

namespace quill {

// The main window's size rules, all in one place: its designed size, the pending list's panel
// that the queue widens and narrows it by, and the log panel that the show/hide button adds
// and takes away. Sizes are the client area's in pixels unless a rule says otherwise.

// The designed client size, and the log list's height: the window starts narrowed by the
// pending list's panel and shortened by the log list.
inline constexpr int kDesignedWidth = 994;
inline constexpr int kDesignedHeight = 654;
inline constexpr int kLogListHeight = 176;

// The main window's size as the queue rules see it (client area, in pixels).
class WindowLayout {
public:
    virtual ~WindowLayout() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int width) = 0;
};

// Window widths: the pending list's panel is the list's width plus 18. A window narrower
// than 900 is narrow, wider than 900 wide; one lower than 650 has the log hidden.
inline constexpr int kFilesListWidth = 486;
inline constexpr int kPendingPanelWidth = kFilesListWidth + 18;
inline constexpr int kWideThreshold = 900;
inline constexpr int kLogShownHeight = 650;

// Run after each addition: widen a narrow window when files will wait (more than one
// entry, or any entry while an upload runs).
void ApplyWideningRule(WindowLayout& layout, size_t entries, bool uploading);

// Run when the pump takes a file: narrow a wide window whose list that emptied while the
// log is hidden. Clearing the list never narrows.
void ApplyNarrowingRule(WindowLayout& layout, size_t entriesLeft);

// What the main window needs to know to show or hide the log.
struct ShowHideInput {
    Size window;          // outer size of the main window now
    int listViewHeight;   // height of the log list (176 as designed)
    int filesListWidth;   // width of the pending list
    bool filesListEmpty;  // the pending list has no entries
};

// The show/hide rules speak of the outer window: the log counts as shown when it is at least
// this high, which is the client area's 650 of the queue rules with the frame's 20 added.
inline constexpr int kLogShownMinHeight = 670;
inline constexpr int kShowHideWidthLimit = 900;

// The window's size after the show/hide button was clicked: hiding takes the log's height
// off (and the pending list's width plus 18 when the window is wider than the limit and the
// pending list is empty); showing adds the height (and that width when the window is
// narrower than the limit).
Size SizeAfterShowHideLog(const ShowHideInput& in);

}  // namespace quill
