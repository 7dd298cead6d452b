/*
 * Tests what InstallWindowBehaviour adds to a built MainWindow: status-bar hints on hover, the
 * tray icon and its menu, hiding to the tray on minimise, links, dragging by the preview, and
 * enabled states that follow the clipboard and each command's availability. Each test builds a
 * window through the harness and then installs the behaviour with the fixture's clipboard, shell,
 * endpoints and upload state, plus a callback saying whether a tray is shown. Tests drive the
 * window by sending events or triggering menu actions directly. They read results from the
 * widgets, the harness's counters, the prompts and the URLs the shell was asked to open.
 */
#include "app/gui/window_behaviour.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <algorithm>

#include "app/gui/main_window.h"
#include "app/gui/tray_icon.h"
#include "fixtures/gui_test.h"
#include "harness/main_window_harness.h"
#include "settings/endpoints.h"
#include "upload/upload_dispatcher.h"

namespace quill {
namespace {

// prompts_ and clipboard_ are references into deps_, so deps_ must stay declared before them; the
// tests and the installed behaviour then share the same objects.
class WindowBehaviourTest : public testing::GuiTest {
protected:
    testing::MainWindowHarness deps_;
    fake::FakePrompts& prompts_ = deps_.prompts;
    fake::FakeClipboard& clipboard_ = deps_.clipboard;
    fake::FakeShell shell_;
    Endpoints endpoints_;
    UploadState uploads_;  // what the uploads left, as the dispatcher would hold it
    // Set by each Make call to the tray of the newest window; null before the first call.
    TrayIcon* tray_ = nullptr;
    bool trayShown_ = false;  // whether the desktop shows a tray

    // Builds a fresh window and installs the behaviour on it. The tray callback captures this and
    // reads trayShown_ each time it is asked, so a test sets the flag before the window is
    // minimised.
    std::unique_ptr<MainWindow> Make() {
        auto form = deps_.Make();
        tray_ = InstallWindowBehaviour(*form, deps_.commands, deps_.commandStates, clipboard_,
                                       shell_, endpoints_, uploads_, [this] { return trayShown_; });
        return form;
    }

    // Sends one mouse event with matching local and global positions. The changing button is Left
    // for a press or release and None for a move, while held gives the buttons down afterwards: a
    // release passes NoButton and a drag move passes LeftButton.
    static void Mouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButtons held) {
        const QPointF global = widget->mapToGlobal(QPointF(local));
        QMouseEvent event(type, QPointF(local), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // Presses and releases at (2, 2), which is inside each of the small widgets clicked here.
    static void Click(QWidget* widget) {
        Mouse(widget, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
        Mouse(widget, QEvent::MouseButtonRelease, {2, 2}, Qt::NoButton);
    }
};

TEST_F(WindowBehaviourTest, HoverShowsHintAndLeaveRestoresSavedText) {
    auto form = Make();
    auto* bar = Find<QStatusBar>(form.get(), "StatusBar1");
    auto* settings = Find<QToolButton>(form.get(), "ButtonSettings");
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);

    QApplication::sendEvent(settings, &enter);
    EXPECT_EQ(bar->currentMessage(), "Settings");
    QApplication::sendEvent(settings, &leave);
    // With no saved upload text, leaving clears the bar.
    EXPECT_EQ(bar->currentMessage(), "");

    // Once uploads have left text, leaving a button brings that text back instead of clearing the
    // bar.
    uploads_.SavedStatusText = "Imgur: 1190 uploads left";
    auto* paste = Find<QToolButton>(form.get(), "ButtonPasteFromClipboard");
    QApplication::sendEvent(paste, &enter);
    EXPECT_EQ(bar->currentMessage(), "Paste from clipboard");
    QApplication::sendEvent(paste, &leave);
    EXPECT_EQ(bar->currentMessage(), "Imgur: 1190 uploads left");
}

TEST_F(WindowBehaviourTest, TrayMenuEntriesInOrderWithTheirEnabledStates) {
    auto form = Make();
    auto* menu = Find<QMenu>(form.get(), "TrayMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(tray_->Icon()->toolTip(), "Quillet Uploader");
    EXPECT_EQ(tray_->Icon()->contextMenu(), menu);
    struct Entry {
        const char* name;
        const char* caption;  // empty for a separator
        bool enabled;
    };
    // The menu holds exactly nine actions, two of them separators. Names and captions must match
    // exactly, and the paste entry starts disabled.
    const Entry expected[] = {
        {"SelectFiles1", "Select files to upload", true},
        {"ScreenCapture1", "Take a screen capture (Area)", true},
        {"SelectawindowAerolivethumbs1", "Select a window (Aero live thumbs)", true},
        {"CaptureactivewindowF111", "Capture active window (F11 Hotkey)", true},
        {"Pastefromclipboard1", "Paste from clipboard", false},  // no picture on the clipboard
        {"N1", "", true},
        {"Opencapturesfolder1", "Open captures folder", true},
        {"N2", "", true},
        {"Exit1", "Exit", true},
    };
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(static_cast<size_t>(actions.size()), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(actions[i]->objectName(), expected[i].name);
        // A row counts as a separator exactly when its caption is empty.
        EXPECT_EQ(actions[i]->isSeparator(), *expected[i].caption == '\0');
        EXPECT_EQ(actions[i]->text(), expected[i].caption);
        EXPECT_EQ(actions[i]->isEnabled(), expected[i].enabled);
    }

    // The window picker's entry stays usable without composition, unlike its button.
    EXPECT_FALSE(Find<QToolButton>(form.get(), "ButtonSelectAeroWindow")->isEnabled());
    // actions[2] is the window picker's entry; triggering it still asks for a picked-window
    // capture although its button is disabled.
    actions[2]->trigger();
    EXPECT_EQ(deps_.captureRequests, std::vector<CaptureKind>{CaptureKind::PickedWindow});
}

// Minimising hides the window to the tray where the desktop shows one; where it shows none
// (plain GNOME) the window stays on the taskbar, for nothing could bring it back.
TEST_F(WindowBehaviourTest, MinimisingHidesToTheTrayOnlyWhereATrayIsShown) {
    // Both cases run in one test, each with a fresh window; trayShown_ is set before Make so the
    // callback gives this case's answer.
    for (bool shown : {true, false}) {
        trayShown_ = shown;
        auto form = Make();
        form->show();
        // Waits until the show has taken effect before minimising.
        ASSERT_TRUE(ProcessEventsUntil([&] { return form->isVisible(); }));
        form->setWindowState(Qt::WindowMinimized);
        if (shown) {
            EXPECT_TRUE(ProcessEventsUntil([&] { return !form->isVisible(); }));
            // BringForward with an empty token must both show the hidden window and clear its
            // minimised state.
            form->BringForward("");
            EXPECT_TRUE(form->isVisible());
            EXPECT_FALSE(form->isMinimized());
        } else {
            // With no tray there is no hide to wait for, so two rounds of events give any queued
            // hide a chance to happen before the check.
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(form->isMinimized());
        }
    }
}

TEST_F(WindowBehaviourTest, TrayEntriesCallTheWindowCommands) {
    auto form = Make();
    auto* menu = Find<QMenu>(form.get(), "TrayMenu");
    ASSERT_NE(menu, nullptr);
    auto entry = [&](const char* name) { return menu->findChild<QAction*>(name); };
    // With the upload option off, the select-files entry shows a prompt instead of going on.
    Find<QAbstractButton>(form.get(), "UploadOptionButton")->setChecked(false);
    entry("SelectFiles1")->trigger();
    EXPECT_EQ(prompts_.messages,
              std::vector<std::string>{"You must select at least 1 capture/upload option"});

    // The same commands as the tool buttons.
    entry("Opencapturesfolder1")->trigger();
    EXPECT_EQ(deps_.captureFolderOpenings, 1);
    entry("ScreenCapture1")->trigger();
    EXPECT_EQ(deps_.captureRequests, std::vector<CaptureKind>{CaptureKind::Area});
    entry("CaptureactivewindowF111")->trigger();
    EXPECT_EQ(deps_.hotkeyArmings, 1);

    // Shown first, so Exit's effect can be seen as the window becoming hidden.
    form->show();
    entry("Exit1")->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WindowBehaviourTest, PasteButtonAndTrayEntryFollowTheClipboard) {
    auto form = Make();
    auto* button = Find<QToolButton>(form.get(), "ButtonPasteFromClipboard");
    QAction* entry =
        Find<QMenu>(form.get(), "TrayMenu")->findChild<QAction*>("Pastefromclipboard1");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(entry->isEnabled());

    // Setting the flag alone changes nothing; the button and the tray entry update only after
    // Change reports the clipboard change.
    clipboard_.hasImage = true;
    clipboard_.Change();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(deps_.captureRequests, std::vector<CaptureKind>{CaptureKind::Clipboard});

    clipboard_.hasImage = false;
    clipboard_.Change();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(entry->isEnabled());
}

TEST_F(WindowBehaviourTest, EveryToolButtonAndTrayEntryOfTheTableIsThere) {
    auto form = Make();
    // Checks both directions. Each table row with a button name has a CommandButton whose widget
    // and tooltip come from that row, and each row with a tray-entry name has that action with the
    // row's caption. The final count shows that no extra command buttons exist.
    const std::vector<CommandButton> buttons = form->Controls().CommandButtons();
    auto* menu = Find<QMenu>(form.get(), "TrayMenu");
    size_t withButton = 0;
    for (const Command& row : CommandTable()) {
        SCOPED_TRACE(static_cast<int>(row.id));
        // An empty button name means the row has no tool button.
        if (*row.button != '\0') {
            ++withButton;
            const auto found =
                std::find_if(buttons.begin(), buttons.end(),
                             [&row](const CommandButton& b) { return b.id == row.id; });
            ASSERT_NE(found, buttons.end());
            EXPECT_EQ(found->button, Find<QToolButton>(form.get(), row.button));
            EXPECT_EQ(found->button->toolTip(), row.hint);
        }
        if (*row.trayEntry != '\0') {
            auto* entry = menu->findChild<QAction*>(row.trayEntry);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->text(), row.caption);
        }
    }
    EXPECT_EQ(buttons.size(), withButton);
}

// A Wayland desktop without the screenshot portal and without GlobalShortcuts.
TEST_F(WindowBehaviourTest, ButtonsAndTrayEntriesFollowTheirCommandsAvailability) {
    // A separate harness carries these capabilities. Its window gets the fixture's shell,
    // endpoints and uploads, and a tray callback that always answers no.
    testing::MainWindowHarness wayland(
        SessionCapabilities{.compositorPlacesWindows = true,
                            .windowSource = WindowSource::DesktopChooser,
                            .windowCapture = {Lack::ScreenshotPortal},
                            .liveThumbnails = {Lack::OtherWindowsHidden},
                            .globalHotkey = {Lack::GlobalShortcutsPortal}});
    auto form = wayland.Make();
    InstallWindowBehaviour(*form, wayland.commands, wayland.commandStates, wayland.clipboard,
                           shell_, endpoints_, uploads_, [] { return false; });
    const CommandControls& c = form->Controls().command;
    auto* menu = Find<QMenu>(form.get(), "TrayMenu");

    // No way to a window: the picker's button is off and its hint says why; the entry stays.
    EXPECT_FALSE(c.ButtonSelectAeroWindow->isEnabled());
    // A disabled button's tooltip names what is lacking in place of the command's hint.
    EXPECT_EQ(c.ButtonSelectAeroWindow->toolTip().toStdString(), LackText(Lack::ScreenshotPortal));
    EXPECT_TRUE(menu->findChild<QAction*>("SelectawindowAerolivethumbs1")->isEnabled());

    // The hot-key's button stays (arming says how to bind a key), off from arming to the press.
    QAction* hotkeyEntry = menu->findChild<QAction*>("CaptureactivewindowF111");
    EXPECT_TRUE(c.ButtonSelectWindowHotKey->isEnabled());
    // While arming, the button is off and its tooltip is the normal hint, while the tray entry
    // stays enabled.
    wayland.commandStates.SetHotkeyArming(true);
    EXPECT_FALSE(c.ButtonSelectWindowHotKey->isEnabled());
    EXPECT_EQ(c.ButtonSelectWindowHotKey->toolTip(), "Capture active window (F11 Hotkey)");
    EXPECT_TRUE(hotkeyEntry->isEnabled());
    wayland.commandStates.SetHotkeyArming(false);
    EXPECT_TRUE(c.ButtonSelectWindowHotKey->isEnabled());

    // Copying the last picture waits for one in the preview.
    QToolButton* copy = form->Controls().preview.ButtonCopyImage;
    EXPECT_FALSE(copy->isEnabled());
    // The copy button turns on once the command states report a picture in the preview.
    wayland.commandStates.SetPreviewHasImage(true);
    EXPECT_TRUE(copy->isEnabled());
}

// Only web addresses are used. The home label shows just the host, and the donation image, given a
// file address, is hidden. Clicking both therefore opens only the home page.
TEST_F(WindowBehaviourTest, LinksOpenOnlyWebAddressesAndNameTheHomePage) {
    endpoints_.homePage = "https://quill.example/home";
    endpoints_.donationPage = "file:///etc/passwd";
    auto form = Make();
    auto* home = Find<QLabel>(form.get(), "Label2");
    auto* donate = Find<QWidget>(form.get(), "Image2");
    EXPECT_EQ(home->text(), "quill.example");
    EXPECT_FALSE(home->isHidden());
    EXPECT_TRUE(donate->isHidden());

    Click(home);
    Click(donate);
    EXPECT_EQ(shell_.openedUrls, std::vector<std::string>{"https://quill.example/home"});
}

TEST_F(WindowBehaviourTest, LeftDragOnThePreviewMovesTheWindow) {
    auto form = Make();
    form->move(100, 100);
    form->show();
    auto* preview = Find<QWidget>(form.get(), "Image1");
    const QPoint start = form->pos();
    Mouse(preview, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    Mouse(preview, QEvent::MouseMove, {40, 30}, Qt::LeftButton);
    // The window moves by the pointer's offset since the press: from (10, 10) to (40, 30) is (30,
    // 20).
    EXPECT_EQ(form->pos(), start + QPoint(30, 20));
    Mouse(preview, QEvent::MouseButtonRelease, {40, 30}, Qt::NoButton);

    // Moving without the button held does nothing.
    const QPoint dropped = form->pos();
    // Without a held button, a move does not drag the window.
    Mouse(preview, QEvent::MouseMove, {80, 80}, Qt::NoButton);
    EXPECT_EQ(form->pos(), dropped);
}

}  // namespace
}  // namespace quill
