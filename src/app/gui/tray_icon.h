#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace quill {

// The capture requests that the tool buttons make; the tray entries make the same ones.
// An empty request leaves its entry disabled.
struct CaptureRequests {
    std::function<void()> area;       // ScreenCapture1
    std::function<void()> window;     // SelectawindowAerolivethumbs1
    std::function<void()> hotkey;     // CaptureactivewindowF111
    std::function<void()> clipboard;  // Pastefromclipboard1
};

// What the other tray entries and the icon itself call on the main window.
struct TrayCommands {
    std::function<void()> selectFiles;
    std::function<void()> openCapturesFolder;
    std::function<void()> exit;
    std::function<void()> restore;  // double-click on the icon
};

// The tray icon `JvTrayIcon1`, always shown, with the hint "Quillet Uploader" and the
// context menu `TrayMenu`. Minimising `window` hides it to the tray (double-click brings it
// back), but only while `available` says the desktop shows a tray: without one (plain
// GNOME) the window stays minimised on the taskbar, never out of reach.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    TrayIcon(QWidget& window, TrayCommands commands, std::function<bool()> available);

    QSystemTrayIcon* JvTrayIcon1() const { return icon_; }
    QMenu* TrayMenu() const { return menu_; }

    void SetCaptureRequests(CaptureRequests requests);
    // Pastefromclipboard1 is enabled exactly when ButtonPasteFromClipboard is (and a
    // clipboard request exists).
    void SetPasteEnabled(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddEntry(const char* name, const char* caption, std::function<void()> call);
    void AddSeparator(const char* name);
    void UpdateCaptureEntries();

    QWidget& owner_;
    TrayCommands commands_;
    std::function<bool()> available_;
    CaptureRequests requests_;
    bool pasteEnabled_ = false;
    QMenu* menu_;
    QSystemTrayIcon* icon_;
    QAction* area_ = nullptr;
    QAction* window_ = nullptr;
    QAction* hotkey_ = nullptr;
    QAction* paste_ = nullptr;
};

}  // namespace quill
