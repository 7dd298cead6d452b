#include <QApplication>

#include "app/app_info.h"
#include "app/gui/main_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quill-uploader"));
    quill::TQuilletMainForm form;
    form.show();
    return QApplication::exec();
}
