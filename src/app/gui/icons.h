#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quill {

// The icon theme's icon `themeName` (the session's theme, else the installed Adwaita theme),
// else our own simple picture: a rounded tile in `color` with `symbol` on it.
QIcon ThemeIcon(const char* themeName, QColor color, const QString& symbol);

// A plain picture with a caption, for the preview placeholder and the donation picture.
QPixmap CaptionPicture(QSize size, QColor background, const QString& caption);

}  // namespace quill
