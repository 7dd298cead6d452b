/*
 * Builds the program's icon from the icon theme or from bundled sizes, then hands Qt that icon
 * with the program's name, version and application id for every window.
 */
#include "app/gui/desktop_identity.h"

#include <QApplication>

#include "app/app_info.h"

namespace quill {

QIcon ApplicationIcon() {
    QIcon bundled;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        bundled.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/%2.png")
                            .arg(size)
                            .arg(QString::fromLatin1(kApplicationId)),
                        QSize(size, size));
    }
    // QIcon::fromTheme returns the bundled set when the theme has no icon under the application
    // id.
    return QIcon::fromTheme(QString::fromLatin1(kApplicationId), bundled);
}

void DeclareDesktopIdentity() {
    QApplication::setApplicationName(QStringLiteral("quill-uploader"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QApplication::setWindowIcon(ApplicationIcon());
}

}  // namespace quill
