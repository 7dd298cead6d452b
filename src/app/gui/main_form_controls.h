#pragma once

#include <QWidget>
#include <vector>

#include "app/commands.h"

class QAbstractItemView;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace quill {

class LogPanel;
class ModeButton;
class TNImgButton;

// A tool button and the command it runs (its object name and hint come from the command's
// row).
struct CommandButton {
    CommandId id;
    QToolButton* button;
};

// The tool buttons, service choice, status line, progress and link buttons.
struct CommandControls {
    QToolButton* ButtonSelectFiles;
    QToolButton* ButtonCaptureArea;
    QToolButton* ButtonSelectAeroWindow;
    QToolButton* ButtonSelectWindowHotKey;
    QToolButton* ButtonPasteFromClipboard;
    QComboBox* ComboBox1;
    QCheckBox* directlink;
    QToolButton* ButtonCancel;
    QAction* MenuItem1;  // "Cancel all uploads" in ButtonCancel's menu PopupMenu3
    QProgressBar* ProgressBarVista1;
    QLabel* Label1;
    QPushButton* ButtonCopy;
    QPushButton* ButtonVisit;
    QPushButton* ButtonDelete;
    ModeButton* UploadOptionButton;
    ModeButton* CaptureOptionButton;
    std::vector<CommandButton> commandButtons;  // the tool buttons above
};

// The preview and the buttons and links around it.
struct PreviewControls {
    QWidget* Image1;
    QToolButton* ButtonSettings;
    QToolButton* ButtonOpenFolder;
    QToolButton* ButtonCopyImage;
    QLabel* Image2;                             // the donation picture
    QPushButton* Button1;                       // "Check for new version"
    QLabel* Label3;                             // the version check's answer
    QLabel* Label2;                             // "Home page"
    std::vector<CommandButton> commandButtons;  // the tool buttons above
};

// The log area's heading and list.
struct LogControls {
    TNImgButton* MNImgButton1;
    QLabel* Label6;
    QFrame* Bevel3;
    QAbstractItemView* ListView1;
};

struct MainFormControls {
    CommandControls command;
    PreviewControls preview;
    LogControls log;

    // Every tool button that runs a command of the table.
    std::vector<CommandButton> CommandButtons() const;
};

// Creates the main window's controls (object names = control names) at their designed
// places, with their captions and hints, and returns them: the tool buttons, service and
// status line (BuildCommandArea), the preview with `preview` as Image1 (BuildPreviewArea),
// and the log area with `logArea` (holding ListView1) at the log's place (BuildLogArea).
// Without a preview or a log panel, an empty picture or an empty list takes their place.
CommandControls BuildCommandArea(QWidget& form);
PreviewControls BuildPreviewArea(QWidget& form, QWidget* preview);
LogControls BuildLogArea(QWidget& form, LogPanel* logArea);

}  // namespace quill
