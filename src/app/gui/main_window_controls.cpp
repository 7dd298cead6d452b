/*
 * Builds the main window's controls in three groups, each parented to `form` at fixed designed
 * coordinates: the command strip, the preview column and the log area. Every tool button made
 * through ToolButton is also recorded with its CommandId in its group's commandButtons list, and
 * MainWindowControls::CommandButtons joins the command and preview lists so the window can wire
 * every command button in one pass. The link buttons start disabled and the version answer starts
 * hidden. A caller may hand in its own preview widget or log panel; when it passes null, an empty
 * picture or an empty list is put in its place, so no control pointer is left null.
 */
#include "app/gui/main_window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "app/gui/icons.h"
#include "app/gui/mode_button.h"
#include "log/gui/log_panel.h"
#include "platform/qt/plain_text.h"

namespace quill {

namespace {
// Sets the object name, geometry and optional tooltip, then returns the same pointer typed as W,
// so a widget can be created, named and placed in one expression. A null hint leaves the tooltip
// untouched.
template <typename W>
W* Named(W* widget, const char* name, QRect place, const char* hint = nullptr) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    if (hint != nullptr) {
        widget->setToolTip(QString::fromUtf8(hint));
    }
    return widget;
}

// The tool button of `id`'s command at its designed place, recorded in `buttons`.
QToolButton* ToolButton(QWidget& form, std::vector<CommandButton>& buttons, CommandId id, int x,
                        int y, const char* themeIcon, QColor color, const char* symbol) {
    // The object name and tooltip come from the command's row, so the button's name and hint
    // follow the command table, not this file.
    const Command& command = CommandFor(id);
    // Each button is 50 pixels wide while the callers step x by 49, so neighbours overlap by one
    // pixel. The first button's rect ends at x=49, which is where the second one starts.
    auto* button = Named(new QToolButton(&form), command.button, QRect(x, y, 50, 50), command.hint);
    button->setIcon(ThemeIcon(themeIcon, color, QString::fromUtf8(symbol)));
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    // Only buttons recorded here appear in MainWindowControls::CommandButtons; a tool button made
    // without this helper would be missing from that list.
    buttons.push_back({id, button});
    return button;
}

// The window's labels show status texts, answers, file names and hosts from outside, never
// markup.
QLabel* Label(QWidget& form, const char* name, const char* text, int x, int y) {
    // Labels are moved rather than given a geometry, and adjustSize sizes them to their initial
    // text. A later change of style sheet or text needs another adjustSize, which is why the
    // preview caption and the home-page link call it again.
    auto* label = new QLabel(QString::fromUtf8(text), &form);
    ShowAsPlainText(*label);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Widens `widget` when its text needs more room than designed (the designed font is not
// installed everywhere, and its stand-ins run wider).
void FitWidthToText(QWidget* widget) {
    // The width only grows and the height stays as designed. A designed width of 71 with a size
    // hint of 85 becomes 85, while a hint of 60 keeps 71.
    widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
}

// A caption laid over the preview picture: on a light chip, so it stays readable over any
// picture.
constexpr const char* kOverPictureStyle =
    "QLabel { background: rgba(255, 255, 255, 215); border: 1px solid rgba(0, 0, 0, 60); "
    "border-radius: 2px; padding: 0px 3px; }";

// Flat, pointing-hand buttons with an icon and no symbol. Every one starts disabled and stays
// unusable until other code enables it.
QPushButton* LinkButton(QWidget& form, const char* name, const char* caption, QRect place,
                        const char* hint, const char* themeIcon, QColor color) {
    auto* button = Named(new QPushButton(QString::fromUtf8(caption), &form), name, place, hint);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ThemeIcon(themeIcon, color, QString()));
    button->setEnabled(false);
    return button;
}

// Both mode toggles sit on row y=102 at 55x19, the size ModeButton::sizeHint reports, and share
// the mode hint; only x differs (372 and 431).
ModeButton* ModeToggle(QWidget& form, const char* name, const char* caption, int x) {
    return Named(new ModeButton(QString::fromUtf8(caption), &form), name, QRect(x, 102, 55, 19),
                 ModeButton::kModeHint);
}
}  // namespace

CommandControls BuildCommandArea(QWidget& form) {
    // Value-initialising starts every pointer as null before the fields are filled below.
    CommandControls c{};
    std::vector<CommandButton>& tools = c.commandButtons;
    // The five tool buttons sit at x=0, 49, 98, 147 and 196; the last ends at 245, which leaves
    // room before ComboBox1 at x=258.
    c.ButtonSelectFiles = ToolButton(form, tools, CommandId::SelectFiles, 0, 0, "document-open",
                                     QColor(40, 110, 200), "+");
    c.ButtonCaptureArea = ToolButton(form, tools, CommandId::CaptureArea, 49, 0,
                                     "applets-screenshooter", QColor(60, 150, 80), "\u25A1");
    c.ButtonSelectAeroWindow = ToolButton(form, tools, CommandId::CapturePickedWindow, 98, 0,
                                          "preferences-system-windows", QColor(120, 80, 170), "W");
    c.ButtonSelectWindowHotKey = ToolButton(form, tools, CommandId::ArmHotkey, 147, 0,
                                            "input-keyboard", QColor(200, 120, 30), "F11");
    c.ButtonPasteFromClipboard = ToolButton(form, tools, CommandId::CaptureClipboard, 196, 0,
                                            "edit-paste", QColor(90, 90, 90), "P");

    c.serviceChoice = Named(new QComboBox(&form), "ComboBox1", QRect(258, 4, 112, 22));
    // The built-in services take indices 0 and 1. Imported services are shown after these two
    // entries (MainWindow::SetImportedServices).
    c.serviceChoice->addItems({QStringLiteral("Imgur"), QStringLiteral("ImageShack")});
    c.serviceChoice->setCurrentIndex(0);
    c.directlink = Named(new QCheckBox(QStringLiteral("Direct Link"), &form), "directlink",
                         QRect(258, 31, 71, 17),
                         "Use a direct link to the picture when launching in the browser or "
                         "copying to clipboard");
    // Direct Link starts checked, and its width is fitted only after its caption is set so the
    // size hint measures the real text.
    c.directlink->setChecked(true);
    FitWidthToText(c.directlink);

    // The button spans x 388 to 485, the same right edge as the progress bar below (2 + 484 - 1 =
    // 485).
    c.ButtonCancel = Named(new QToolButton(&form), "ButtonCancel", QRect(388, 0, 98, 50),
                           "Cancel the current upload");
    c.ButtonCancel->setText(QStringLiteral("Cancel"));
    // With MenuButtonPopup a plain click stays the single-upload cancel, while "Cancel all
    // uploads" sits behind the arrow. The menu is parented to the button, so it is deleted
    // together with it.
    c.ButtonCancel->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(c.ButtonCancel);
    menu->setObjectName(QStringLiteral("PopupMenu3"));
    c.cancelAllAction = menu->addAction(QStringLiteral("Cancel all uploads"));
    c.cancelAllAction->setObjectName(QStringLiteral("MenuItem1"));
    c.ButtonCancel->setMenu(menu);
    // Starts disabled; MainWindow::SetCancelEnabled switches it.
    c.ButtonCancel->setEnabled(false);

    c.progressBar = Named(new QProgressBar(&form), "ProgressBarVista1", QRect(2, 51, 484, 17));
    c.progressBar->setTextVisible(false);
    // A range of 0 to 100 makes the bar's value a percentage, and its text is hidden.
    c.progressBar->setRange(0, 100);
    c.progressBar->setValue(0);
    c.statusLabel = Label(form, "Label1", "Idle.", 9, 71);
    // Label already sized Label1 to "Idle.", and a label placed by hand does not widen when its
    // text changes. Without this minimum, longer status texts would be clipped to that narrow
    // width.
    c.statusLabel->setMinimumWidth(470);

    // The three link buttons share row y=89. Each one starts one pixel before the previous one
    // ends: 8+159 gives 167, and the next starts at 166.
    c.ButtonCopy = LinkButton(form, "ButtonCopy", "Copy Link to Clipboard", QRect(8, 89, 159, 34),
                              nullptr, "edit-copy", QColor(40, 110, 200));
    c.ButtonVisit =
        LinkButton(form, "ButtonVisit", "Visit Picture Link (browser)", QRect(166, 89, 167, 34),
                   nullptr, "web-browser", QColor(60, 150, 80));
    c.ButtonDelete =
        LinkButton(form, "ButtonDelete", "", QRect(332, 89, 38, 34),
                   "Remove last uploaded picture online", "edit-delete", QColor(190, 50, 50));
    // The "Mode" caption gets the toggles' shared hint, so hovering over the caption explains the
    // two buttons.
    Label(form, "Label7", "Mode", 374, 89)->setToolTip(QString::fromUtf8(ModeButton::kModeHint));
    // Down states as designed; the stored ones replace them when the window is first shown.
    c.UploadOptionButton = ModeToggle(form, "UploadOptionButton", "Upload", 372);
    // Upload starts down and Capture up.
    c.UploadOptionButton->setChecked(true);
    c.CaptureOptionButton = ModeToggle(form, "CaptureOptionButton", "Capture", 431);
    c.CaptureOptionButton->setChecked(false);
    return c;
}

PreviewControls BuildPreviewArea(QWidget& form, QWidget* preview) {
    PreviewControls c{};
    // Without a caller's widget, a 428x306 light-grey caption picture in a label becomes Image1,
    // so c.preview is never null.
    if (preview == nullptr) {
        auto* empty = new QLabel(&form);
        empty->setPixmap(CaptionPicture(QSize(428, 306), QColor(230, 230, 230), QString()));
        preview = empty;
    }
    // Reparenting also applies to a caller's widget, which moves it into `form` so that `form`
    // owns and deletes it.
    preview->setParent(&form);
    c.preview = Named(preview, "Image1", QRect(2, 127, 428, 306));
    // The caption lies inside Image1's rect (x 2 to 429, y 127 to 432). Because it is created
    // after the picture, it is stacked above it. The second adjustSize accounts for the style
    // sheet's padding and border.
    auto* caption = Label(form, "Label4", "Preview", 9, 132);
    caption->setStyleSheet(QString::fromLatin1(kOverPictureStyle));
    caption->adjustSize();

    std::vector<CommandButton>& tools = c.commandButtons;
    // A column at x=436 with the same 49-pixel step as the top row: y=127, 176 and 225.
    c.ButtonSettings = ToolButton(form, tools, CommandId::OpenSettings, 436, 127,
                                  "preferences-system", QColor(90, 90, 90), "S");
    c.ButtonOpenFolder = ToolButton(form, tools, CommandId::OpenCapturesFolder, 436, 176,
                                    "folder-open", QColor(200, 160, 40), "F");
    c.ButtonCopyImage = ToolButton(form, tools, CommandId::CopyImage, 436, 225, "edit-copy",
                                   QColor(40, 110, 200), "C");

    // Image2, Button1 and the home-page link lie over the lower part of the preview's rect, which
    // runs to y=432.
    c.donationPicture = Named(new QLabel(&form), "Image2", QRect(363, 381, 62, 31));
    c.donationPicture->setPixmap(
        CaptionPicture(QSize(62, 31), QColor(255, 196, 57), QStringLiteral("Donate")));
    c.donationPicture->setCursor(Qt::PointingHandCursor);
    c.versionCheckButton = Named(new QPushButton(QStringLiteral("Check for new version"), &form),
                                 "Button1", QRect(6, 409, 121, 20));
    c.versionCheckButton->setCursor(Qt::PointingHandCursor);
    FitWidthToText(c.versionCheckButton);
    // The version check's answer follows the button; shown once there is one.
    c.versionAnswer =
        Label(form, "Label3", "", std::max(131, c.versionCheckButton->geometry().right() + 5), 412);
    c.versionAnswer->setStyleSheet(QString::fromLatin1(kOverPictureStyle));
    c.versionAnswer->hide();
    c.homePageLink = Label(form, "Label2", "Home page", 322, 416);
    // A second QLabel rule is appended so the link text turns blue while keeping the chip. The
    // size is recomputed afterwards with the final style.
    c.homePageLink->setStyleSheet(QString::fromLatin1(kOverPictureStyle) +
                                  QStringLiteral(" QLabel { color: blue; }"));
    c.homePageLink->adjustSize();
    c.homePageLink->setCursor(Qt::PointingHandCursor);
    return c;
}

// Command-area buttons come first, then the preview column's buttons. The result is a new vector
// each call.
std::vector<CommandButton> MainWindowControls::CommandButtons() const {
    std::vector<CommandButton> buttons = command.commandButtons;
    buttons.insert(buttons.end(), preview.commandButtons.begin(), preview.commandButtons.end());
    return buttons;
}

LogControls BuildLogArea(QWidget& form, LogPanel* logArea) {
    LogControls c{};
    // The heading at x=26 and a sunken horizontal rule spanning x 52 to 485 mark the top of the
    // log area.
    c.logToggle = LogPanel::MakeShowHideButton(&form, false);
    c.logHeading = Label(form, "Label6", "Logs", 26, 439);
    c.logRule = Named(new QFrame(&form), "Bevel3", QRect(52, 446, 434, 3));
    c.logRule->setFrameShape(QFrame::HLine);
    c.logRule->setFrameShadow(QFrame::Sunken);

    // Without a log panel, a header-less tree named ListView1 is placed at the log's designed
    // geometry, so logList is always set.
    if (logArea == nullptr) {
        auto* empty = new QTreeWidget(&form);
        empty->setHeaderHidden(true);
        c.logList = Named(empty, "ListView1", LogPanel::kDesignedGeometry, "Right-click for menu");
        return c;
    }
    // The log panel holds ListView1 and its menu.
    logArea->setParent(&form);
    // The panel itself takes the designed geometry, and logList points at the list the panel
    // holds, so the panel's own menu stays attached to it.
    logArea->setGeometry(LogPanel::kDesignedGeometry);
    c.logList = logArea->logList();
    return c;
}

}  // namespace quill
