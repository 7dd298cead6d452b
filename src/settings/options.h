#pragma once

#include <string>

namespace quill {

// The settings window's options as one typed snapshot: one field per control, named as the
// control (and so as its stored entry, see the schema). Defaults are the designed ones.
struct SettingsOptions {
    // "Enable Context-Menu for:"
    bool ContextQuillet = true;
    bool ContextImageShack = true;
    // "Image Resizing" (one of the four radio buttons)
    bool SizeOriginal = true;
    bool Size800 = false;
    bool Size1200 = false;
    bool Size1600 = false;
    bool SizeResizeIf = false;
    std::string SizeResizeKB = "500";
    // "Quality (All Modes)"
    bool QPNG = true;
    bool QJpeg100 = false;
    bool QJpeg85 = false;
    bool QLower = true;
    std::string QSize = "500";
    // After an upload, at start-up, capture
    bool OptCopyToClipboard = false;
    bool OptLaunchInBrowser = false;
    bool OptCloseApp = false;
    bool OptUsePrimaryMonitor = false;
    bool OptCheckNewVersion = true;
    bool OptEnableLogging = false;
    bool OptNotify = true;         // desktop notices for uploads that end while the window is away
    bool OptEditCaptures = false;  // each capture goes through the editor before it goes on
    // The longest one upload may take, from connecting to the server's answer, in seconds
    // (kMinUploadTimeout to kMaxUploadTimeout): a server that trickles its answer cannot hold
    // the queue for ever.
    int UploadTimeout = 300;
    // "Naming Options (stored captures)"
    bool DateNaming = true;
    bool MPCFix = true;
    bool RemoveExt = true;
    bool AppNaming = true;
    bool Regional = false;  // the date style radio group: Regional, Japanese, European, American
    bool Japanese = true;
    bool European = false;
    bool American = false;
    std::string DateSeparator = "-";
    bool OptUseAlpha = false;
    bool OptUseAlphaShort = true;
    bool OptUseAMPM = false;
    bool OptUseMs = false;
    // "Capture Folder Options"
    bool UseAppFolder = true;
    bool UseCustomFolder = false;
    std::string FolderEdit = "screenshot";
    // How many days finished edits are kept to be opened again (0 to kMaxEditHistoryDays; 0
    // keeps none).
    int EditHistoryDays = 30;

    friend bool operator==(const SettingsOptions&, const SettingsOptions&) = default;
};

// The main window's persisted controls.
struct MainWindowOptions {
    int serviceChoice = 0;  // stored as ComboBox1: 0 Imgur, 1 ImageShack
    bool directlink = true;
    int areaHintTag = 0;  // stored as PopupMenu2: 1 once the area-capture hint was shown
    bool CaptureOptionButton = false;
    bool UploadOptionButton = true;

    friend bool operator==(const MainWindowOptions&, const MainWindowOptions&) = default;
};

}  // namespace quill
