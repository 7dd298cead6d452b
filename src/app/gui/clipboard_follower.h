#pragma once

#include <QObject>
#include <functional>

namespace quill {

class Clipboard;

// Tells `apply` whether the clipboard holds a picture: once at once, then after every
// change the clipboard reports. It is the clipboard's one change handler while it lives.
class ClipboardFollower : public QObject {
    Q_OBJECT

public:
    ClipboardFollower(Clipboard& clipboard, std::function<void(bool hasImage)> apply,
                      QObject* parent = nullptr);
    ~ClipboardFollower() override;

    void Refresh();

private:
    Clipboard& clipboard_;
    std::function<void(bool)> apply_;
};

}  // namespace quill
