/*
 * Creates the main window's controls as children of `form`, each at a fixed designed rectangle,
 * through three builders: the command strip, the preview area and the log area. `Named` is the
 * shared step that gives a widget its object name, geometry and optional tooltip. The other
 * helpers wrap it for recurring shapes: tool buttons, flat link buttons and mode toggles. The
 * preview and log builders take widgets made elsewhere and reparent them, falling back to a
 * placeholder when given null. Some controls start disabled or hidden (Cancel, the link buttons,
 * Copy image, the version answer), with the progress bar at 0.
 */
#include "app/gui/main_form_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "app/gui/icons.h"
#include "app/gui/mode_button.h"
#include "log/gui/log_panel.h"

namespace quill {

namespace {
// Returns the same pointer typed as `W`, so callers can chain type-specific calls. The tooltip is
// set only when `hint` is non-null.
template <typename W>
W* Named(W* widget, const char* name, QRect place, const char* hint = nullptr) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    if (hint != nullptr) {
        widget->setToolTip(QString::fromUtf8(hint));
    }
    return widget;
}

// Each button is a 50x50 square. Callers step them 49 apart (0, 49, 98, 147, 196), so neighbours
// overlap by one pixel.
QToolButton* ToolButton(QWidget& form, const char* name, int x, int y, const char* hint,
                        const char* themeIcon, QColor color, const char* symbol) {
    auto* button = Named(new QToolButton(&form), name, QRect(x, y, 50, 50), hint);
    button->setIcon(ThemeIcon(themeIcon, color, QString::fromUtf8(symbol)));
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    return button;
}

// Placed with move() only; adjustSize() then fits the label to its text. An empty text therefore
// yields a minimal label.
QLabel* Label(QWidget& form, const char* name, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), &form);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Widens `widget` when its text needs more room than designed (the designed font is not
// installed everywhere, and its stand-ins run wider).
void FitWidthToText(QWidget* widget) {
    // Never shrinks the widget. Example: a designed width of 71 with a size hint of 80 becomes 80,
    // while a hint of 60 keeps 71.
    widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
}

// A caption laid over the preview picture: on a light chip, so it stays readable over any
// picture.
constexpr const char* kOverPictureStyle =
    "QLabel { background: rgba(255, 255, 255, 215); border: 1px solid rgba(0, 0, 0, 60); "
    "border-radius: 2px; padding: 0px 3px; }";

// Link buttons are flat, show a pointing cursor and get an icon without a symbol. They start
// disabled.
QPushButton* LinkButton(QWidget& form, const char* name, const char* caption, QRect place,
                        const char* hint, const char* themeIcon, QColor color) {
    auto* button = Named(new QPushButton(QString::fromUtf8(caption), &form), name, place, hint);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ThemeIcon(themeIcon, color, QString()));
    button->setEnabled(false);
    return button;
}

// Every mode toggle sits at y 102 and is 55x19. Upload at x 372 and Capture at x 431 leave a
// 4-pixel gap.
QPushButton* ModeToggle(QWidget& form, const char* name, const char* caption, int x) {
    return Named(new ModeButton(QString::fromUtf8(caption), &form), name, QRect(x, 102, 55, 19),
                 ModeButton::kModeHint);
}
}  // namespace

void BuildCommandArea(QWidget& form) {
    ToolButton(form, "ButtonSelectFiles", 0, 0, "Select files to upload", "document-open",
               QColor(40, 110, 200), "+");
    ToolButton(form, "ButtonCaptureArea", 49, 0, "Take a screen capture (area)",
               "applets-screenshooter", QColor(60, 150, 80), "\u25A1");
    ToolButton(form, "ButtonSelectAeroWindow", 98, 0, "Select a window (Aero live thumbs)",
               "preferences-system-windows", QColor(120, 80, 170), "W");
    ToolButton(form, "ButtonSelectWindowHotKey", 147, 0, "Capture active window (F11 Hotkey)",
               "input-keyboard", QColor(200, 120, 30), "F11");
    ToolButton(form, "ButtonPasteFromClipboard", 196, 0, "Paste from clipboard", "edit-paste",
               QColor(90, 90, 90), "P");

    // Two fixed entries, with the first one selected.
    auto* services = Named(new QComboBox(&form), "ComboBox1", QRect(258, 4, 112, 22));
    services->addItems({QStringLiteral("Imgur"), QStringLiteral("ImageShack")});
    services->setCurrentIndex(0);
    auto* direct = Named(new QCheckBox(QStringLiteral("Direct Link"), &form), "directlink",
                         QRect(258, 31, 71, 17),
                         "Use a direct link to the picture when launching in the browser or "
                         "copying to clipboard");
    direct->setChecked(true);
    FitWidthToText(direct);

    // MenuButtonPopup splits the button: a click cancels the current upload, while the arrow opens
    // the cancel-all menu.
    auto* cancel = Named(new QToolButton(&form), "ButtonCancel", QRect(388, 0, 98, 50),
                         "Cancel the current upload");
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setPopupMode(QToolButton::MenuButtonPopup);
    // Parented to the button, so the menu is destroyed along with it.
    auto* menu = new QMenu(cancel);
    menu->setObjectName(QStringLiteral("PopupMenu3"));
    menu->addAction(QStringLiteral("Cancel all uploads"))
        ->setObjectName(QStringLiteral("MenuItem1"));
    cancel->setMenu(menu);
    cancel->setEnabled(false);

    auto* progress = Named(new QProgressBar(&form), "ProgressBarVista1", QRect(2, 51, 484, 17));
    progress->setTextVisible(false);
    progress->setRange(0, 100);
    progress->setValue(0);
    // adjustSize() sized the label to "Idle."; the 470 minimum gives longer status text room.
    Label(form, "Label1", "Idle.", 9, 71)->setMinimumWidth(470);

    LinkButton(form, "ButtonCopy", "Copy Link to Clipboard", QRect(8, 89, 159, 34), nullptr,
               "edit-copy", QColor(40, 110, 200));
    LinkButton(form, "ButtonVisit", "Visit Picture Link (browser)", QRect(166, 89, 167, 34),
               nullptr, "web-browser", QColor(60, 150, 80));
    LinkButton(form, "ButtonDelete", "", QRect(332, 89, 38, 34),
               "Remove last uploaded picture online", "edit-delete", QColor(190, 50, 50));
    Label(form, "Label7", "Mode", 374, 89)->setToolTip(QString::fromUtf8(ModeButton::kModeHint));
    // Down states as designed; the stored ones replace them when the window is first shown.
    ModeToggle(form, "UploadOptionButton", "Upload", 372)->setChecked(true);
    ModeToggle(form, "CaptureOptionButton", "Capture", 431)->setChecked(false);
}

void BuildPreviewArea(QWidget& form, QWidget* preview) {
    // A null preview is replaced by a plain grey picture of the preview's full 428x306 size.
    if (preview == nullptr) {
        auto* empty = new QLabel(&form);
        empty->setPixmap(CaptionPicture(QSize(428, 306), QColor(230, 230, 230), QString()));
        preview = empty;
    }
    preview->setParent(&form);
    Named(preview, "Image1", QRect(2, 127, 428, 306));
    // At (9, 132), inside the preview's rectangle starting at (2, 127), so the caption overlays
    // the picture. It is resized again because the style's padding and border change its size.
    auto* caption = Label(form, "Label4", "Preview", 9, 132);
    caption->setStyleSheet(QString::fromLatin1(kOverPictureStyle));
    caption->adjustSize();

    // The side column at x 436 is stepped 49 apart (127, 176, 225), like the top row.
    ToolButton(form, "ButtonSettings", 436, 127, "Settings", "preferences-system",
               QColor(90, 90, 90), "S");
    ToolButton(form, "ButtonOpenFolder", 436, 176, "Open captures folder", "folder-open",
               QColor(200, 160, 40), "F");
    ToolButton(form, "ButtonCopyImage", 436, 225, "Copy last image to clipboard", "edit-copy",
               QColor(40, 110, 200), "C")
        ->setEnabled(false);

    // Lies inside the preview's rectangle, so the donation picture overlays its lower right.
    auto* donate = Named(new QLabel(&form), "Image2", QRect(363, 381, 62, 31));
    donate->setPixmap(
        CaptionPicture(QSize(62, 31), QColor(255, 196, 57), QStringLiteral("Donate")));
    donate->setCursor(Qt::PointingHandCursor);
    auto* check = Named(new QPushButton(QStringLiteral("Check for new version"), &form), "Button1",
                        QRect(6, 409, 121, 20));
    check->setCursor(Qt::PointingHandCursor);
    FitWidthToText(check);
    // The version check's answer follows the button; shown once there is one.
    QLabel* answer = Label(form, "Label3", "", std::max(131, check->geometry().right() + 5), 412);
    answer->setStyleSheet(QString::fromLatin1(kOverPictureStyle));
    answer->hide();
    QLabel* home = Label(form, "Label2", "Home page", 322, 416);
    // Appends a blue text rule to the chip style, then refits the size to the padded text.
    home->setStyleSheet(QString::fromLatin1(kOverPictureStyle) +
                        QStringLiteral(" QLabel { color: blue; }"));
    home->adjustSize();
    home->setCursor(Qt::PointingHandCursor);
}

void BuildLogArea(QWidget& form, QWidget* logArea) {
    LogPanel::MakeShowHideButton(&form, false);
    Label(form, "Label6", "Logs", 26, 439);
    // A 3-pixel sunken rule running from x 52 to the form's right edge at 486, beside the "Logs"
    // label.
    auto* line = Named(new QFrame(&form), "Bevel3", QRect(52, 446, 434, 3));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // Without a log panel, an empty headerless list takes the list's name and designed place. The
    // early return skips the reparenting below.
    if (logArea == nullptr) {
        auto* empty = new QTreeWidget(&form);
        empty->setHeaderHidden(true);
        Named(empty, "ListView1", LogPanel::kDesignedGeometry, "Right-click for menu");
        return;
    }
    // The log panel holds ListView1 and its menu.
    logArea->setParent(&form);
    logArea->setGeometry(LogPanel::kDesignedGeometry);
}

}  // namespace quill
