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
class ImageButton;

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
    QComboBox* serviceChoice;
    QCheckBox* directlink;
    QToolButton* ButtonCancel;
    QAction* cancelAllAction;  // "Cancel all uploads" in ButtonCancel's menu PopupMenu3
    QProgressBar* progressBar;
    QLabel* statusLabel;
    QPushButton* ButtonCopy;
    QPushButton* ButtonVisit;
    QPushButton* ButtonDelete;
    ModeButton* UploadOptionButton;
    ModeButton* CaptureOptionButton;
    std::vector<CommandButton> commandButtons;  // the tool buttons above
};

// The preview and the buttons and links around it.
struct PreviewControls {
    QWidget* preview;
    QToolButton* ButtonSettings;
    QToolButton* ButtonOpenFolder;
    QToolButton* ButtonCopyImage;
    QLabel* donationPicture;                    // the donation picture
    QPushButton* versionCheckButton;            // "Check for new version"
    QLabel* versionAnswer;                      // the version check's answer
    QLabel* homePageLink;                       // "Home page"
    std::vector<CommandButton> commandButtons;  // the tool buttons above
};

// The log area's heading and list.
struct LogControls {
    ImageButton* logToggle;
    QLabel* logHeading;
    QFrame* logRule;
    QAbstractItemView* logList;
};

struct MainWindowControls {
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
