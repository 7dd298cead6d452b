/*
 * Creates every settings control as a child of the form at fixed pixel positions: three columns, a
 * time-limit row under the naming group, and one row below the designed area. Each option's
 * control goes into the matching SettingsControls map under the name OptionName gives for its
 * member, and that name is also the control's object name, so the window reaches controls by the
 * schema's keys. The checked states and texts set here show only until the window applies the
 * restored values. Controls the window handles itself also go into dedicated fields.
 */
#include "settings/gui/settings_layout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>

#include "settings/option_schema.h"

namespace quill {

namespace {
// The height of one button row. Inside a group, buttons stand 18 pixels apart: 18, 36, 54, 72.
constexpr int kRow = 18;
// The column of options below the quality group, tight enough to leave the tray note room
// for three lines.
constexpr int kOptionsTop = 134;
// Seven free-standing options from 134 reach 134 + 6×17 = 236. The tray note then starts at 134 +
// 7×17 + 3 = 256 and, 40 high, ends at 296, the designed height.
constexpr int kOptionStep = 17;

// A check box or radio button for an option, named after it and kept in the controls.
template <typename Button>
Button* Add(SettingsControls& c, QWidget* parent, bool SettingsOptions::*option,
            const char* caption, int x, int y, int w, bool on, const char* hint = nullptr) {
    const std::string& name = OptionName(option);
    auto* button = new Button(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromStdString(name));
    // Each option needs exactly one control: a second Add for the same member would replace the
    // map entry.
    c.buttons[name] = button;
    button->setGeometry(x, y, w, kRow);
    // Radio buttons sharing a parent are auto-exclusive, so within one group the last one added
    // with on = true is the one left checked.
    button->setChecked(on);
    if (hint != nullptr) {
        button->setToolTip(QString::fromUtf8(hint));
    }
    return button;
}

QGroupBox* Group(QWidget* parent, const char* caption, int x, int y, int w, int h) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    box->setGeometry(x, y, w, h);
    return box;
}

QLineEdit* Edit(SettingsControls& c, QWidget* parent, std::string SettingsOptions::*option,
                const char* text, int x, int y, int w) {
    const std::string& name = OptionName(option);
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setObjectName(QString::fromStdString(name));
    c.edits[name] = edit;
    // Edits are 20 pixels high, two more than a button row.
    edit->setGeometry(x, y, w, 20);
    return edit;
}

QLabel* Label(QWidget* parent, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // Labels are only moved, not sized. The 2-pixel drop lines their text up with an edit or spin
    // box at the same y.
    label->move(x, y + 2);
    return label;
}

// Digits only when typed; the edit can still be emptied.
QLineEdit* SizeEdit(SettingsControls& c, QWidget* parent, std::string SettingsOptions::*option,
                    int y) {
    // Fixed at x 26 and width 60, with "KB" at 92, so both size edits line up inside their groups.
    QLineEdit* edit = Edit(c, parent, option, "500", 26, y, 60);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    Label(parent, "KB", 92, y);
    return edit;
}

void BuildLeftColumn(SettingsControls& c, QWidget& form) {
    // Group boxes sit at form coordinates; their children take coordinates inside the box.
    QGroupBox* context = Group(&form, "Enable Context-Menu for:", 6, 4, 190, 58);
    Add<QCheckBox>(c, context, &SettingsOptions::ContextQuillet, "Imgur", 8, 18, 170, true);
    Add<QCheckBox>(c, context, &SettingsOptions::ContextImageShack, "Imageshack", 8, 36, 170, true);

    QGroupBox* resize = Group(&form, "Image Resizing", 6, 66, 190, 138);
    // These four radios share the resize box and so exclude each other. The "Resize only if" check
    // box below is a separate flag.
    Add<QRadioButton>(c, resize, &SettingsOptions::SizeOriginal, "Original Size", 8, 18, 170, true);
    Add<QRadioButton>(c, resize, &SettingsOptions::Size800, "Max Width 800", 8, 36, 170, false);
    Add<QRadioButton>(c, resize, &SettingsOptions::Size1200, "Max Width 1200", 8, 54, 170, false);
    Add<QRadioButton>(c, resize, &SettingsOptions::Size1600, "Max Width 1600", 8, 72, 170, false);
    Add<QCheckBox>(c, resize, &SettingsOptions::SizeResizeIf, "Resize only if filesize >", 8, 92,
                   176, false);
    SizeEdit(c, resize, &SettingsOptions::SizeResizeKB, 112);

    QGroupBox* folder = Group(&form, "Capture Folder Options", 6, 208, 190, 84);
    Add<QRadioButton>(c, folder, &SettingsOptions::UseAppFolder, "Use Application Data Folder", 8,
                      18, 176, true);
    // Kept so that picking a folder can select this radio.
    c.UseCustomFolder = Add<QRadioButton>(c, folder, &SettingsOptions::UseCustomFolder,
                                          "Use Custom Folder", 8, 36, 176, false);
    QLineEdit* path = Edit(c, folder, &SettingsOptions::FolderEdit, "screenshot", 8, 56, 148);
    // The path can't be typed. It changes only through the picker or through restored values.
    path->setEnabled(false);
    path->setReadOnly(true);
    c.FolderEdit = path;
    auto* picker = new QToolButton(folder);
    // The picker is not an option, so it has no entry in the maps, only this field.
    c.folderPicker = picker;
    picker->setObjectName(QStringLiteral("SpeedButton5"));
    picker->setText(QStringLiteral("..."));
    // Where the theme has no such icon, fromTheme gives a null icon and the "..." text remains.
    picker->setIcon(QIcon::fromTheme(QStringLiteral("folder-open")));
    picker->setGeometry(160, 55, 22, 22);
}

void BuildMiddleColumn(SettingsControls& c, QWidget& form) {
    QGroupBox* quality = Group(&form, "Quality (All Modes)", 202, 4, 226, 126);
    Add<QRadioButton>(c, quality, &SettingsOptions::QPNG, "PNG (best quality)", 8, 18, 210, true);
    Add<QRadioButton>(c, quality, &SettingsOptions::QJpeg100, "Jpeg 100%", 8, 36, 210, false);
    Add<QRadioButton>(c, quality, &SettingsOptions::QJpeg85, "Jpeg 85%", 8, 54, 210, false);
    Add<QCheckBox>(c, quality, &SettingsOptions::QLower, "Lower towards Jpeg 85% if filesize >", 8,
                   74, 214, true);
    SizeEdit(c, quality, &SettingsOptions::QSize, 96);

    // The free-standing options are children of the form, not of a group, so x 210 is a form
    // coordinate inside the middle column.
    Add<QCheckBox>(c, &form, &SettingsOptions::OptCopyToClipboard, "Copy to clipboard after upload",
                   210, kOptionsTop, 216, false);
    Add<QCheckBox>(c, &form, &SettingsOptions::OptLaunchInBrowser, "Launch in browser after upload",
                   210, kOptionsTop + kOptionStep, 216, false);
    Add<QCheckBox>(c, &form, &SettingsOptions::OptCloseApp, "Close app after upload", 210,
                   kOptionsTop + 2 * kOptionStep, 216, false);
    Add<QCheckBox>(c, &form, &SettingsOptions::OptUsePrimaryMonitor, "Use only Primary Monitor",
                   210, kOptionsTop + 3 * kOptionStep, 216, false,
                   "Limit captures to the primary monitor. This will be much faster if you have "
                   "dual monitors");
    Add<QCheckBox>(c, &form, &SettingsOptions::OptCheckNewVersion,
                   "Check for new version on startup", 210, kOptionsTop + 4 * kOptionStep, 216,
                   true);
    Add<QCheckBox>(c, &form, &SettingsOptions::OptEnableLogging, "Enable auto-logging", 210,
                   kOptionsTop + 5 * kOptionStep, 216, false,
                   "Log everything you upload, with url etc");
    Add<QCheckBox>(c, &form, &SettingsOptions::OptNotify, "Show desktop notifications", 210,
                   kOptionsTop + 6 * kOptionStep, 216, true,
                   "Tell how an upload ended when the main window is not in front");

    // The note starts hidden. The window decides on each show whether it appears.
    c.TrayNote = new QLabel(QString::fromUtf8(kNoTrayNote), &form);
    c.TrayNote->setObjectName(QStringLiteral("TrayNote"));
    c.TrayNote->setWordWrap(true);
    c.TrayNote->setStyleSheet(QStringLiteral("color: #606060; font-size: 8pt;"));
    c.TrayNote->setGeometry(210, kOptionsTop + 7 * kOptionStep + 3, 216, 40);
    c.TrayNote->hide();
}

void BuildNamingColumn(SettingsControls& c, QWidget& form) {
    // The naming group spans x 434 to 695 and ends at y 272, just above the time-limit row at 274.
    QGroupBox* naming = Group(&form, "Naming Options (stored captures)", 434, 4, 261, 268);
    Add<QCheckBox>(c, naming, &SettingsOptions::DateNaming, "Include Date / Time", 8, 18, 245, true,
                   "Use Date and Time");
    Add<QCheckBox>(c, naming, &SettingsOptions::MPCFix, "MPC Fix", 8, 36, 245, true,
                   "Remove \" - Media Player Classic\" if found");
    Add<QCheckBox>(c, naming, &SettingsOptions::RemoveExt, "Remove .avi etc", 8, 54, 245, true,
                   "Remove filename extensions from the name");
    Add<QCheckBox>(c, naming, &SettingsOptions::AppNaming, "Use window title if available", 8, 72,
                   245, true, "Use the window tittle + #");
    Add<QRadioButton>(c, naming, &SettingsOptions::Regional, "Use Regional Settings", 8, 94, 245,
                      false, "Use Regional Settings defined in Control Panel");
    // The four date-format radios share the naming group; this one starts checked.
    Add<QRadioButton>(c, naming, &SettingsOptions::Japanese, "Use YYYY/MM/DD - HH.MM.SS", 8, 112,
                      245, true, "Use Japanese Format\nExample: 2006-08-14 - 16.20.05");
    Add<QRadioButton>(c, naming, &SettingsOptions::European, "Use DD/MM/YYYY - HH.MM.SS", 8, 130,
                      245, false, "Use European Format\nExample 14-08-2006 - 16.20.05");
    Add<QRadioButton>(c, naming, &SettingsOptions::American, "Use MM/DD/YYYY - HH.MM.SS", 8, 148,
                      245, false, "Use American Format\nExample 08-14-2006 - 16.20.05");
    // The label belongs to no option; it only carries the hint.
    QLabel* separatorLabel = Label(naming, "Date Separation:", 8, 170);
    separatorLabel->setToolTip(
        QStringLiteral("Date Sepparator\nExample: 14-08-2006 .. 14.08.2006   .. 14 08 2006"));
    QLineEdit* separator = Edit(c, naming, &SettingsOptions::DateSeparator, "-", 110, 170, 30);
    // The separator is limited to one character.
    separator->setMaxLength(1);
    Add<QCheckBox>(c, naming, &SettingsOptions::OptUseAlpha, "Alpha name for months", 8, 194, 245,
                   false,
                   "Use month names instead of numbers (January, February..)\nThe names language "
                   "are based on Regional Settings");
    // The returned pointer lets this box be disabled at once. It still takes its stored value
    // through the buttons map.
    Add<QCheckBox>(c, naming, &SettingsOptions::OptUseAlphaShort, "Short naming for months", 8, 212,
                   245, true,
                   "If using names for months, use their short versions (Jan, Feb, Mar..)")
        ->setEnabled(false);
    Add<QCheckBox>(c, naming, &SettingsOptions::OptUseAMPM, "Use am/pm", 8, 230, 245, false,
                   "This is useful for Regional Settings on American time");
    Add<QCheckBox>(c, naming, &SettingsOptions::OptUseMs, "Include milliseconds", 8, 248, 245,
                   false,
                   "Include milliseconds after the time, 0-999\nIf disabled, they will be added "
                   "in case of more\nthan 1 screenshot in the same second range");
}
// Below the naming group, the one row left free by the tray note in the middle column.
void BuildUploadTimeLimit(SettingsControls& c, QWidget& form) {
    const std::string& name = OptionName(&SettingsOptions::UploadTimeout);
    const char* hint =
        "The longest one upload may take, from connecting to the server's answer. A slower "
        "upload ends with an error and its picture is kept.";
    Label(&form, "Upload time limit:", 442, 274)->setToolTip(QString::fromUtf8(hint));
    auto* spin = new QSpinBox(&form);
    spin->setObjectName(QString::fromStdString(name));
    // Numeric options go into spins and are read back as numbers, not text.
    c.spins[name] = spin;
    // QSpinBox clamps any value set outside this range, stored values included.
    spin->setRange(kMinUploadTimeout, kMaxUploadTimeout);
    spin->setSuffix(QStringLiteral(" s"));
    // The start value is the default of a value-initialised SettingsOptions, so the control and
    // the struct agree before restoring.
    spin->setValue(SettingsOptions{}.UploadTimeout);
    spin->setToolTip(QString::fromUtf8(hint));
    // 552 + 90 = 642 fits the 701-pixel width, and 274 + 20 = 294 stays inside the designed 296.
    spin->setGeometry(552, 274, 90, 20);
}
// Below the designed area: the caption is longer than any column.
void BuildEditingRow(SettingsControls& c, QWidget& form) {
    // At y = kDesignedSettingsHeight (296), this lies in the 22-pixel row that makes
    // kSettingsHeight 318.
    Add<QCheckBox>(c, &form, &SettingsOptions::OptEditCaptures,
                   "Edit each capture before it is stored or sent", 14, kDesignedSettingsHeight,
                   290, false,
                   "Open every capture in the editor first: mark it up or crop it, then Done "
                   "stores or sends it as the Capture and Upload buttons say; Cancel drops it");
}
// Beside it, the edits kept for opening again.
void BuildEditHistoryRow(SettingsControls& c, QWidget& form) {
    const std::string& name = OptionName(&SettingsOptions::EditHistoryDays);
    const char* hint =
        "How long a finished edit is kept on this computer, so that Edit on the picture it made "
        "opens it again with every item editable. 0 keeps none.";
    Label(&form, "Keep edits to re-open:", 312, kDesignedSettingsHeight)
        ->setToolTip(QString::fromUtf8(hint));
    auto* spin = new QSpinBox(&form);
    spin->setObjectName(QString::fromStdString(name));
    c.spins[name] = spin;
    // This range starts at 0, unlike the upload time limit.
    spin->setRange(0, kMaxEditHistoryDays);
    spin->setSuffix(QStringLiteral(" days"));
    spin->setValue(SettingsOptions{}.EditHistoryDays);
    spin->setToolTip(QString::fromUtf8(hint));
    spin->setGeometry(440, kDesignedSettingsHeight, 76, 20);
    // The button is not an option. It is kept only in its field, for the window to connect.
    auto* forget = new QPushButton(QStringLiteral("Forget edit history"), &form);
    forget->setObjectName(QStringLiteral("ForgetEditHistory"));
    forget->setToolTip(QStringLiteral(
        "Remove every kept edit now: the pictures they made stay and open as plain pictures"));
    // One pixel higher and 22 high, it spans y 295 to 317, inside the 318-pixel window.
    forget->setGeometry(534, kDesignedSettingsHeight - 1, 150, 22);
    c.forgetEditHistory = forget;
}
}  // namespace

// Every builder adds to the same c, so an option name used by two builders would keep only the
// later control.
SettingsControls BuildSettingsControls(QWidget& form) {
    SettingsControls c;
    BuildLeftColumn(c, form);
    BuildMiddleColumn(c, form);
    BuildNamingColumn(c, form);
    BuildUploadTimeLimit(c, form);
    BuildEditingRow(c, form);
    BuildEditHistoryRow(c, form);
    return c;
}

}  // namespace quill
