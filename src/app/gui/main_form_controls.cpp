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

#include "app/gui/icons.h"

namespace quill {

const char* const kModeHint =
    "Capture & Upload: stores the processed screenshot and uploads.\r\n"
    "Only capture: only stores the screenshot (cropped area, windows and clipboard)\r\n"
    "Only upload: only uploads the processed/cropped screenshot\r\n"
    "\r\n"
    "Note: nothing is stored when you select direct files to upload; images are only\r\n"
    "stored when using any of the capture modes. Uploads will still work when under\r\n"
    "\"only capture\" if you select direct files.";

namespace {
template <typename W>
W* Named(W* widget, const char* name, QRect place, const char* hint = nullptr) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    if (hint != nullptr) {
        widget->setToolTip(QString::fromUtf8(hint));
    }
    return widget;
}

QToolButton* ToolButton(QWidget& form, const char* name, int x, int y, const char* hint,
                        const char* themeIcon, QColor color, const char* symbol) {
    auto* button = Named(new QToolButton(&form), name, QRect(x, y, 50, 50), hint);
    button->setIcon(ThemeIcon(themeIcon, color, QString::fromUtf8(symbol)));
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    return button;
}

QLabel* Label(QWidget& form, const char* name, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), &form);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

QPushButton* LinkButton(QWidget& form, const char* name, const char* caption, QRect place,
                        const char* hint, const char* themeIcon, QColor color) {
    auto* button = Named(new QPushButton(QString::fromUtf8(caption), &form), name, place, hint);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ThemeIcon(themeIcon, color, QString()));
    button->setEnabled(false);
    return button;
}

QPushButton* ModeButton(QWidget& form, const char* name, const char* caption, int x, bool down) {
    auto* button = Named(new QPushButton(QString::fromUtf8(caption), &form), name,
                         QRect(x, 102, 55, 19), kModeHint);
    button->setCheckable(true);
    button->setChecked(down);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5a5a5a, "
        "stop:0.37 #1a1a1a, stop:1 black); color: white; border: 1px solid grey; "
        "text-align: left; padding-left: 4px; font-family: Tahoma; font-size: 8pt; }"
        "QPushButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #b04040, stop:0.37 maroon, stop:1 #500000); }"));
    return button;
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

    auto* services = Named(new QComboBox(&form), "ComboBox1", QRect(258, 4, 112, 22));
    services->addItems({QStringLiteral("Imgur"), QStringLiteral("ImageShack")});
    services->setCurrentIndex(0);
    auto* direct = Named(new QCheckBox(QStringLiteral("Direct Link"), &form), "directlink",
                         QRect(258, 31, 71, 17),
                         "Use a direct link to the picture when launching in the browser or "
                         "copying to clipboard");
    direct->setChecked(true);

    auto* cancel = Named(new QToolButton(&form), "ButtonCancel", QRect(388, 0, 98, 50),
                         "Cancel the current upload");
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setPopupMode(QToolButton::MenuButtonPopup);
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
    Label(form, "Label1", "Idle.", 9, 71)->setMinimumWidth(470);

    LinkButton(form, "ButtonCopy", "Copy Link to Clipboard", QRect(8, 89, 159, 34), nullptr,
               "edit-copy", QColor(40, 110, 200));
    LinkButton(form, "ButtonVisit", "Visit Picture Link (browser)", QRect(166, 89, 167, 34),
               nullptr, "web-browser", QColor(60, 150, 80));
    LinkButton(form, "ButtonDelete", "", QRect(332, 89, 38, 34),
               "Remove last uploaded picture online", "edit-delete", QColor(190, 50, 50));
    Label(form, "Label7", "Mode", 374, 89)->setToolTip(QString::fromUtf8(kModeHint));
    ModeButton(form, "UploadOptionButton", "Upload", 372, true);
    ModeButton(form, "CaptureOptionButton", "Capture", 431, false);
}

void BuildPreviewArea(QWidget& form) {
    auto* preview = Named(new QLabel(&form), "Image1", QRect(2, 127, 428, 306));
    preview->setPixmap(CaptionPicture(QSize(428, 306), QColor(230, 230, 230), QString()));
    auto* caption = Label(form, "Label4", "Preview", 9, 132);
    caption->setAutoFillBackground(true);
    caption->setStyleSheet(QStringLiteral("background: white;"));

    ToolButton(form, "ButtonSettings", 436, 127, "Settings", "preferences-system",
               QColor(90, 90, 90), "S");
    ToolButton(form, "ButtonOpenFolder", 436, 176, "Open captures folder", "folder-open",
               QColor(200, 160, 40), "F");
    ToolButton(form, "ButtonCopyImage", 436, 225, "Copy last image to clipboard", "edit-copy",
               QColor(40, 110, 200), "C")
        ->setEnabled(false);

    auto* donate = Named(new QLabel(&form), "Image2", QRect(363, 381, 62, 31));
    donate->setPixmap(
        CaptionPicture(QSize(62, 31), QColor(255, 196, 57), QStringLiteral("Donate")));
    donate->setCursor(Qt::PointingHandCursor);
    Named(new QPushButton(QStringLiteral("Check for new version"), &form), "Button1",
          QRect(6, 409, 121, 20))
        ->setCursor(Qt::PointingHandCursor);
    Label(form, "Label3", "", 131, 412);
    QLabel* home = Label(form, "Label2", "Home page", 322, 416);
    home->setStyleSheet(QStringLiteral("color: blue;"));
    home->setCursor(Qt::PointingHandCursor);
}

void BuildLogArea(QWidget& form, QWidget* logList) {
    auto* toggle =
        Named(new QToolButton(&form), "MNImgButton1", QRect(5, 438, 15, 15), "Show/Hide Logs");
    toggle->setArrowType(Qt::DownArrow);
    toggle->setAutoRaise(true);
    Label(form, "Label6", "Logs", 26, 439);
    auto* line = Named(new QFrame(&form), "Bevel3", QRect(52, 446, 434, 3));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    if (logList == nullptr) {
        auto* placeholder = new QTreeWidget(&form);
        placeholder->setHeaderHidden(true);
        logList = placeholder;
    }
    logList->setParent(&form);
    Named(logList, "ListView1", QRect(0, 458, 994, 176), "Right-click for menu");
}

}  // namespace quill
