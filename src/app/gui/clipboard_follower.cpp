#include "app/gui/clipboard_follower.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/clipboard.h"

namespace quill {

ClipboardFollower::ClipboardFollower(const Clipboard& clipboard, std::function<void(bool)> apply,
                                     QObject* parent)
    : QObject(parent), clipboard_(clipboard), apply_(std::move(apply)) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &ClipboardFollower::Refresh);
    Refresh();
}

void ClipboardFollower::Refresh() {
    apply_(clipboard_.HasImage());
}

}  // namespace quill
