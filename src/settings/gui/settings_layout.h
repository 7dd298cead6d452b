#pragma once

#include <QWidget>
#include <map>
#include <string>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace quill {

// The settings window's controls: each option's control by the option's name (which is
// also its object name), and the ones the window handles itself.
struct SettingsControls {
    std::map<std::string, QAbstractButton*> buttons;  // check boxes and radio buttons
    std::map<std::string, QLineEdit*> edits;
    std::map<std::string, QSpinBox*> spins;
    QLineEdit* FolderEdit = nullptr;
    QRadioButton* UseCustomFolder = nullptr;
    QToolButton* folderPicker = nullptr;       // the captures-folder picker
    QLabel* TrayNote = nullptr;                // shown while the desktop shows no tray
    QPushButton* forgetEditHistory = nullptr;  // removes the edits kept to be opened again
};

inline constexpr const char* kNoTrayNote =
    "This desktop shows no system tray: the window stays on the taskbar when minimised.";

// The window's client area: the designed one, and below it one row across the whole width
// for the editor's options.
inline constexpr int kSettingsWidth = 701;
inline constexpr int kDesignedSettingsHeight = 296;
inline constexpr int kSettingsHeight = kDesignedSettingsHeight + 22;

// Creates the settings window's controls at their places, with their captions, defaults
// and hints, and returns them.
SettingsControls BuildSettingsControls(QWidget& form);

}  // namespace quill
