#pragma once

#include <QObject>
#include <functional>
#include <string>

class QWidget;

namespace quill {

// Puts a watched button's hint into the status bar while the pointer is over it, and the
// saved status text (the last service report, empty until one came) back when it leaves.
class HoverHints : public QObject {
    Q_OBJECT

public:
    using ShowText = std::function<void(const std::string&)>;
    using SavedText = std::function<std::string()>;

    HoverHints(ShowText show, SavedText saved, QObject* parent = nullptr);

    void Watch(QWidget* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShowText show_;
    SavedText saved_;
};

}  // namespace quill
