#include "app/gui/main_form.h"

#include "app/app_info.h"

namespace quill {

TQuilletMainForm::TQuilletMainForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TQuilletMainForm"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    resize(560, 420);
}

}  // namespace quill
