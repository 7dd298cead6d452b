#pragma once

#include <cstddef>

namespace quill {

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

}  // namespace quill
