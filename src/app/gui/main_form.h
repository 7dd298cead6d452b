#pragma once

#include <QWidget>

namespace quill {

// The main window. It shows state and forwards commands; behaviour lives in core objects.
class TQuilletMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TQuilletMainForm(QWidget* parent = nullptr);
};

}  // namespace quill
