/*
 * Gives icons from the icon theme, with a drawn tile as the fallback, and draws captioned
 * placeholder pictures. The first ThemeIcon call decides, once, which theme Qt looks in.
 */
#include "app/gui/icons.h"

#include <QDir>
#include <QPainter>

namespace quill {

namespace {

// The icon theme installed with the program's packages, used when the session names none
// (no desktop environment) or names one without the icons we ask for.
constexpr const char* kInstalledTheme = "Adwaita";
// An icon expected in common themes; the session's theme counts as usable only if it has this one.
constexpr const char* kProbeIcon = "document-open";

bool ThemeInstalled(const QString& name) {
    for (const QString& folder : QIcon::themeSearchPaths()) {
        if (QDir(folder + QLatin1Char('/') + name).exists(QStringLiteral("index.theme"))) {
            return true;
        }
    }
    return false;
}

void UseInstalledThemeWhenNeeded() {
    // Static, so the theme check runs once per process; later calls return at once.
    static bool checked = false;
    if (checked) {
        return;
    }
    checked = true;
    const QString installed = QString::fromLatin1(kInstalledTheme);
    // A session theme that has the probe icon stays, with the installed theme only filling gaps.
    // Otherwise the installed theme replaces it, if its index.theme is found in a search path.
    if (!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(QString::fromLatin1(kProbeIcon))) {
        QIcon::setFallbackThemeName(installed);
        return;
    }
    if (ThemeInstalled(installed)) {
        QIcon::setThemeName(installed);
    }
}

QIcon DrawnTile(QColor color, const QString& symbol) {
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
    return QIcon(tile);
}

}  // namespace

QIcon ThemeIcon(const char* themeName, QColor color, const QString& symbol) {
    UseInstalledThemeWhenNeeded();
    return QIcon::fromTheme(QString::fromLatin1(themeName), DrawnTile(color, symbol));
}

QPixmap CaptionPicture(QSize size, QColor background, const QString& caption) {
    QPixmap picture(size);
    picture.fill(background);
    QPainter painter(&picture);
    // Grey pen on light backgrounds (lightness over 128), white on dark ones.
    painter.setPen(background.lightness() > 128 ? QColor(90, 90, 90) : QColor(Qt::white));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.drawText(picture.rect(), Qt::AlignCenter, caption);
    return picture;
}

}  // namespace quill
