#pragma once

#include <QObject>
#include <functional>

namespace quill {

class Clipboard;

// Tells `apply` whether the clipboard holds a picture: once at once, then after every
// change of the system clipboard.
class ClipboardFollower : public QObject {
    Q_OBJECT

public:
    ClipboardFollower(const Clipboard& clipboard, std::function<void(bool hasImage)> apply,
                      QObject* parent = nullptr);

    void Refresh();

private:
    const Clipboard& clipboard_;
    std::function<void(bool)> apply_;
};

}  // namespace quill
