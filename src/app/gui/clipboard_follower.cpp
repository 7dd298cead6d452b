/*
 * Passes whether the clipboard holds an image to apply_, once on construction and again on each
 * clipboard change. The destructor replaces the change handler with an empty one.
 */
#include "app/gui/clipboard_follower.h"

#include "platform/clipboard.h"

namespace quill {

ClipboardFollower::ClipboardFollower(Clipboard& clipboard, std::function<void(bool)> apply,
                                     QObject* parent)
    : QObject(parent), clipboard_(clipboard), apply_(std::move(apply)) {
    clipboard_.OnChanged([this] { Refresh(); });
    Refresh();
}

ClipboardFollower::~ClipboardFollower() {
    clipboard_.OnChanged({});
}

void ClipboardFollower::Refresh() {
    apply_(clipboard_.HasImage());
}

}  // namespace quill
