/*
 * Drives a LogPanel built over a real UploadLog, RemovalPages and LogCommands, with fake locale,
 * prompt, shell and clipboard ports standing in for the outside world. It checks the list view and
 * its columns, the context menu and each entry's enabled state, double-click, the Delete key, how
 * a save error is reported, and the show/hide image button. Each test acts through the widgets or
 * the menu's actions. It then reads the outcome from the fakes (opened URLs, clipboard text, error
 * messages), from the model, or from the log file on disk.
 */
#include "log/gui/log_panel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "fixtures/gui_test.h"
#include "log/gui/image_button.h"
#include "log/log_commands.h"
#include "log/removal_pages.h"
#include "log/upload_log.h"
#include "platform/fake/fake_ports.h"
#include "support/file_io.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// Members are built in declaration order. folder_ must come before log_ and removalPages_, which
// are built from it. commands_ needs both of those, and panel_ needs commands_, so reordering
// these fields would hand constructors objects that are not yet built.
class LogPanelTest : public testing::GuiTest {
protected:
    std::string folder_ = dirs_.tempDir() + "/data/";
    fake::FakeLocale locale_;
    fake::FakePrompts prompts_;
    fake::FakeShell shell_;
    fake::FakeClipboard clipboard_;
    // The second argument is the extra-instance flag. The last test passes true to get a log whose
    // panel is disabled.
    UploadLog log_{folder_, false, locale_, prompts_};
    RemovalPages removalPages_{folder_, false, prompts_};
    // The removal pages are passed in so the "Open removal page" entry can look a row's link up.
    // The extra-instance test builds its commands without them.
    LogCommands commands_{log_, prompts_, shell_, clipboard_, &removalPages_};
    QWidget window_;
    // The panel is parented to window_, so Qt destroys it with the window and the fixture never
    // deletes it.
    LogPanel* panel_ = new LogPanel(log_, commands_, prompts_, &window_);

    LogPanelTest() {
        fs::create_directories(folder_);
        log_.AddLog("http://a/1", "one.png");
        log_.AddLog("http://a/2", "two.png");
        window_.resize(994, 654);
        panel_->setGeometry(LogPanel::kDesignedGeometry);
        window_.show();
    }
    // Looks the view up by its object name, so a renamed widget shows up as a null pointer that
    // the first test asserts against.
    QTableView* List() { return Find<QTableView>(&window_, "ListView1"); }
    QAction* Entry(const char* name) { return Find<QAction>(panel_->ContextMenu(), name); }
};

// Besides the captions and widths, the test checks that the model follows the log live. A third
// AddLog appears at once as row 2, with the file name in column 1 and the URL in column 3.
TEST_F(LogPanelTest, ListShowsTheFourColumnsAndFollowsTheLog) {
    QTableView* list = List();
    ASSERT_NE(list, nullptr);
    const int widths[] = {125, 300, 350, 190};
    const char* captions[] = {"Date", "Filename", "Comment", "URL"};
    ASSERT_EQ(list->model()->columnCount(), 4);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        EXPECT_EQ(list->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(list->toolTip(), "Right-click for menu");
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->model()->rowCount(), 2);
    log_.AddLog("http://a/3", "three.png");
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(2, 1).data().toString(), "three.png");
    EXPECT_EQ(list->model()->index(2, 3).data().toString(), "http://a/3");
}

// The seventh action, N3, is a separator with empty text. Every entry, the separator included,
// starts enabled. The first entry is the menu's default action and is drawn in bold.
TEST_F(LogPanelTest, MenuHasItsTenEntriesInOrderWithTheDefaultInBold) {
    const std::vector<std::pair<QString, QString>> expected = {
        {"OpenURLinbrowser1", "Open URL in browser"},
        {"CopyURLtoclipboard1", "Copy URL to clipboard"},
        {"OpenRemovalPage1", "Open removal page"},
        {"EditComment1", "Edit Comment"},
        {"Deleteselected1", "Delete selected"},
        {"DeleteAll1", "Delete All"},
        {"N3", ""},
        {"CopyallURLstoclipboard1", "Copy all URLs to clipboard"},
        {"OpenallURLsinbrowser1", "Open all URLs in browser"},
        {"BuildhtmlwithURLlinks1", "Build html with URL links"}};
    QMenu* menu = panel_->ContextMenu();
    EXPECT_EQ(menu->objectName(), "PopupMenu2");
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(actions[i]->objectName(), expected[static_cast<size_t>(i)].first);
        EXPECT_EQ(actions[i]->text(), expected[static_cast<size_t>(i)].second);
        EXPECT_TRUE(actions[i]->isEnabled());
    }
    EXPECT_TRUE(actions[6]->isSeparator());
    EXPECT_EQ(menu->defaultAction(), actions[0]);
    EXPECT_TRUE(actions[0]->font().bold());
}

TEST_F(LogPanelTest, MenuEntriesActOnTheSelectedRow) {
    Entry("CopyURLtoclipboard1")->trigger();
    EXPECT_EQ(clipboard_.text, "") << "no row selected: nothing happens";
    panel_->SelectRow(1);
    Entry("CopyURLtoclipboard1")->trigger();
    EXPECT_EQ(clipboard_.text, "http://a/2");
    Entry("OpenURLinbrowser1")->trigger();
    EXPECT_EQ(shell_.openedUrls, std::vector<std::string>{"http://a/2"});
    prompts_.inputAnswers.push_back({true, "a comment"});
    Entry("EditComment1")->trigger();
    EXPECT_EQ(List()->model()->index(1, 2).data().toString(), "a comment");
    Entry("CopyallURLstoclipboard1")->trigger();
    EXPECT_EQ(clipboard_.text, "http://a/1\r\nhttp://a/2\r\n");
    Entry("DeleteAll1")->trigger();
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_EQ(fs::file_size(log_.UploadLogFile()), 0u);
}

// The entry's enabled state is decided when the menu's aboutToShow fires, which the test emits by
// hand. Only row 1 has a remembered removal page, so only that selection enables the entry.
TEST_F(LogPanelTest, RemovalPageEntryIsEnabledOnlyForRowsThatHaveOne) {
    removalPages_.Remember("http://a/2", "http://a/delete/2");
    QAction* entry = panel_->OpenRemovalPage1();
    struct Case {
        std::optional<size_t> row;
        bool enabled;
    };
    // Order matters: a selection stays in place between cases, so the no-selection case has to run
    // first.
    for (const Case& c : {Case{std::nullopt, false}, Case{1, true}, Case{0, false}}) {
        if (c.row) {
            panel_->SelectRow(*c.row);
        }
        emit panel_->ContextMenu()->aboutToShow();
        // 99 labels the no-selection case in the failure message.
        EXPECT_EQ(entry->isEnabled(), c.enabled) << (c.row ? *c.row : 99);
    }
    // Row 0 is still selected here, and the entry was disabled at the last aboutToShow, so nothing
    // may be opened.
    entry->trigger();
    EXPECT_TRUE(shell_.openedUrls.empty()) << "disabled for row 0";
    panel_->SelectRow(1);
    emit panel_->ContextMenu()->aboutToShow();
    entry->trigger();
    EXPECT_EQ(shell_.openedUrls, std::vector<std::string>{"http://a/delete/2"});
}

// "Edit" comes before "Edit Comment" and opens the selected row's picture in the editor, only
// while that file is on disk.
TEST_F(LogPanelTest, EditEntryOpensTheRowsPictureWhileItIsThere) {
    std::vector<std::string> edited;
    // The callback receives the row's file path. The test expects the entry, named EditLogged, to
    // sit directly before Edit Comment.
    panel_->AddEditEntry([&](const std::string& path) { edited.push_back(path); });
    QAction* entry = Entry("EditLogged");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "Edit");
    const QList<QAction*> actions = panel_->ContextMenu()->actions();
    EXPECT_EQ(actions.indexOf(entry) + 1, actions.indexOf(Entry("EditComment1")));

    // Only this third row's file name points at a file that exists. Rows 0 and 1 name one.png and
    // two.png, which are not on disk, so selecting row 0 must leave the entry disabled.
    const std::string picture = WriteTempFile("three.png", "p");
    log_.AddLog("http://a/3", picture);
    struct Case {
        std::optional<size_t> row;
        bool enabled;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{0, false}, Case{2, true}}) {
        if (c.row) {
            panel_->SelectRow(*c.row);
        }
        emit panel_->ContextMenu()->aboutToShow();
        EXPECT_EQ(entry->isEnabled(), c.enabled) << (c.row ? *c.row : 99);
    }
    entry->trigger();
    EXPECT_EQ(edited, std::vector<std::string>{picture});

    // The check is repeated at each aboutToShow. Once the file is removed, the entry turns
    // disabled and triggering it calls the callback no more.
    fs::remove(picture);
    emit panel_->ContextMenu()->aboutToShow();
    EXPECT_FALSE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(edited.size(), 1u);
}

TEST_F(LogPanelTest, DoubleClickOpensAndDeleteKeyRemovesTheRow) {
    QTableView* list = List();
    const QRect cell = list->visualRect(list->model()->index(0, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(shell_.openedUrls, std::vector<std::string>{"http://a/1"});
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(log_.RowCount(), 1u);
    EXPECT_EQ(log_.RowAt(0)[UploadLog::kUrl], "http://a/2");
    EXPECT_EQ(ReadFileBytes(log_.UploadLogFile()).find("http://a/1"), std::string::npos);
}

// A directory with content stands where the log file belongs, so saving after Delete All fails.
// The failure must reach the error box once, naming the log file.
TEST_F(LogPanelTest, AnErrorWhileSavingIsShownInTheErrorBox) {
    fs::remove(log_.UploadLogFile());
    fs::create_directories(log_.UploadLogFile() + "/blocker");
    Entry("DeleteAll1")->trigger();
    ASSERT_EQ(prompts_.errors.size(), 1u);
    EXPECT_NE(prompts_.errors[0].find("SendLog.log"), std::string::npos);
}

// Walks the button through its states with real events. Enter gives Hover, a press gives Down, and
// a release gives Hover again with exactly one clicked signal. Leave returns to Normal and the
// normal picture. The pictures must differ between normal, hover and down.
TEST_F(LogPanelTest, ShowHideButtonSwapsItsPicturesAndClicks) {
    ImageButton* button = LogPanel::MakeShowHideButton(&window_, false);
    EXPECT_EQ(button->objectName(), "MNImgButton1");
    EXPECT_EQ(button->geometry(), QRect(5, 438, 15, 15));
    EXPECT_EQ(button->toolTip(), "Show/Hide Logs");
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    int clicks = 0;
    QObject::connect(button, &ImageButton::clicked, [&] { ++clicks; });
    const QImage normal = button->CurrentPicture().toImage();
    ASSERT_FALSE(normal.isNull());

    // Local, window and screen positions are all (7,7), inside the 15 by 15 button.
    QEnterEvent enter(QPointF(7, 7), QPointF(7, 7), QPointF(7, 7));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->Status(), ImageButton::ButtonStatus::Hover);
    const QImage hover = button->CurrentPicture().toImage();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_EQ(button->Status(), ImageButton::ButtonStatus::Down);
    const QImage down = button->CurrentPicture().toImage();
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_EQ(button->Status(), ImageButton::ButtonStatus::Hover);
    EXPECT_EQ(clicks, 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->Status(), ImageButton::ButtonStatus::Normal);
    EXPECT_NE(normal, hover);
    EXPECT_NE(hover, down);
    EXPECT_EQ(button->CurrentPicture().toImage(), normal);
}

// With the extra-instance flag set, the panel is disabled. A button made for an extra instance is
// disabled, has no picture, and emits no clicked signal when pressed.
TEST_F(LogPanelTest, ExtraInstanceDisablesListAndButtonWhichShowsNothing) {
    UploadLog extraLog(folder_, true, locale_, prompts_);
    LogCommands extraCommands(extraLog, prompts_, shell_, clipboard_);
    LogPanel extraPanel(extraLog, extraCommands, prompts_);
    EXPECT_FALSE(extraPanel.isEnabled());
    ImageButton* button = LogPanel::MakeShowHideButton(&window_, true);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->CurrentPicture().isNull());
    int clicks = 0;
    QObject::connect(button, &ImageButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace quill
