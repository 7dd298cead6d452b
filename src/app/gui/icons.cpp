#include "app/gui/icons.h"

#include <QPainter>

namespace quill {

QIcon ThemeIcon(const char* themeName, QColor color, const QString& symbol) {
    QPixmap tile(32, 32);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(color.darker(140));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(tile.rect(), Qt::AlignCenter, symbol);
    painter.end();
    return QIcon::fromTheme(QString::fromLatin1(themeName), QIcon(tile));
}

QPixmap CaptionPicture(QSize size, QColor background, const QString& caption) {
    QPixmap picture(size);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setPen(background.lightness() > 128 ? QColor(90, 90, 90) : QColor(Qt::white));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.drawText(picture.rect(), Qt::AlignCenter, caption);
    return picture;
}

}  // namespace quill
