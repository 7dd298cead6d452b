/*
 * Tests the main window, each built fresh through the shared harness, which holds fake prompts, a
 * fake key-value store and a recording upload starter that the tests read after acting. They cover
 * the window's start-up layout, the uploader combo once imports are added, the extra-instance
 * state of the log, and queueing files from the file dialog, drops, the command line and the
 * hand-over socket. They also cover opening files in the editor, plain-text labels, saving and
 * restoring settings, and the log toggle. Tests that inspect the queue set the starter's uploading
 * flag first.
 */
#include "app/gui/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <thread>

#include "fixtures/gui_test.h"
#include "harness/main_window_harness.h"
#include "platform/qt/hand_over_server.h"

namespace quill {
namespace {

class MainWindowTest : public testing::GuiTest {
protected:
    testing::MainWindowHarness deps_;
    // These references bind to members of deps_, so they must stay declared after it: members are
    // initialised in declaration order, and binding to a not-yet-built deps_ would leave them
    // dangling.
    fake::FakePrompts& prompts_ = deps_.prompts;
    fake::FakeKeyValueStore& store_ = deps_.store;
    testing::RecordingStarter& starter_ = deps_.starter;

    // The window comes back unshown. Tests that need first-show work, such as restoring stored
    // values or handling the command line, call show() themselves.
    std::unique_ptr<MainWindow> Make(bool extra = false, std::vector<std::string> args = {}) {
        return deps_.Make(extra, std::move(args));
    }
};

TEST_F(MainWindowTest, StartsAsAFixedNarrowWindowWithTheLogHidden) {
    auto form = Make();
    EXPECT_EQ(form->windowTitle(), "Quill Uploader v2.52");
    // 490 by 478 is the narrow size with log and pending list hidden; 994 wide appears whenever
    // the pending list is in view.
    EXPECT_EQ(form->size(), QSize(490, 478));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Captions fit whatever font stands in for the designed one: at least the designed width.
    struct Fitted {
        const char* name;
        QRect designed;
    };
    for (const Fitted& f :
         {Fitted{"Button1", {6, 409, 121, 20}}, Fitted{"directlink", {258, 31, 71, 17}}}) {
        auto* w = Find<QWidget>(form.get(), f.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->pos(), f.designed.topLeft()) << f.name;
        EXPECT_EQ(w->height(), f.designed.height()) << f.name;
        // Position and height must match the design exactly, but the width only has to be at least
        // the larger of the designed width and the size hint. For example, if Button1's hint is
        // 130, a width of 121 fails and 130 passes.
        EXPECT_GE(w->width(), std::max(f.designed.width(), w->sizeHint().width())) << f.name;
    }
    EXPECT_EQ(Find<QToolButton>(form.get(), "ButtonSelectWindowHotKey")->toolTip(),
              "Capture active window (F11 Hotkey)");
    EXPECT_FALSE(Find<QToolButton>(form.get(), "ButtonCancel")->isEnabled());
    EXPECT_FALSE(Find<QToolButton>(form.get(), "ButtonPasteFromClipboard")->isEnabled());
    EXPECT_EQ(Find<QLabel>(form.get(), "Label1")->text(), "Idle.");
    EXPECT_EQ(Find<QLabel>(form.get(), "Label6")->text(), "Logs");
    auto* combo = Find<QComboBox>(form.get(), "ComboBox1");
    // The two original interfaces, then the Imgur v3 preset; no uploader is imported.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Imgur (v3)");
    EXPECT_EQ(combo->currentIndex(), 0);
    auto* files = Find<QTreeWidget>(form.get(), "FilesList");
    EXPECT_EQ(files->headerItem()->text(0), "Filename");
    EXPECT_EQ(files->columnWidth(0), 370);
    EXPECT_EQ(files->columnWidth(1), 90);
}

TEST_F(MainWindowTest, ImportedUploadersFollowThePresetAndKeepTheirSelection) {
    auto form = Make();
    auto* combo = Find<QComboBox>(form.get(), "ComboBox1");
    // Three built-in entries plus two imports give five, so imports start at index 3: "alpha" at 3
    // and "team" at 4.
    form->SetImportedServices({"alpha", "team"});
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(3), "alpha");
    form->SelectService(4);
    // "alpha" removed: the selection follows "team" to its new place.
    form->SetImportedServices({"team"});
    // Once "alpha" is gone, "team" moves from 4 to 3, and the selection moves with it rather than
    // staying on the old index.
    EXPECT_EQ(form->SelectedService(), 3);
    EXPECT_EQ(combo->currentText(), "team");
    // The selected uploader removed: back to the first entry, never an unrelated one.
    form->SetImportedServices({});
    EXPECT_EQ(form->SelectedService(), 0);
    // A built-in entry sits before the imports, so changing the imported list leaves index 1
    // selected.
    form->SelectService(1);
    form->SetImportedServices({"x"});
    EXPECT_EQ(form->SelectedService(), 1);
}

TEST_F(MainWindowTest, ExtraInstanceDisablesLogArea) {
    auto form = Make(true);
    EXPECT_EQ(Find<QLabel>(form.get(), "Label6")->text(),
              "Logging disabled while extra instance is running");
    EXPECT_TRUE(Find<QLabel>(form.get(), "Label6")->styleSheet().contains("red"));
    EXPECT_FALSE(Find<QWidget>(form.get(), "ListView1")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(form.get(), "MNImgButton1")->isEnabled());
    EXPECT_TRUE(Find<QFrame>(form.get(), "Bevel3")->isHidden());
    EXPECT_TRUE(form->ExtraInstance());
}

TEST_F(MainWindowTest, SelectFilesNeedsAModeThenQueuesWidensAndDrains) {
    auto form = Make();
    form->show();
    // Before this click neither mode is checked, so the next click only shows the message and
    // never asks the file dialog.
    Find<QPushButton>(form.get(), "UploadOptionButton")->click();  // both modes up now
    Find<QToolButton>(form.get(), "ButtonSelectFiles")->click();
    EXPECT_EQ(prompts_.messages,
              (std::vector<std::string>{"You must select at least 1 capture/upload option"}));
    EXPECT_TRUE(prompts_.questions.empty());

    Find<QPushButton>(form.get(), "CaptureOptionButton")->click();
    const std::vector<std::string> files = {WriteTempFile("a.png", "1"),
                                            WriteTempFile("b.txt", "2"),
                                            WriteTempFile("c.JPG", std::string(1536, 'x'))};
    prompts_.openAnswers.push_back(files);
    starter_.uploading = true;  // hold the pump while we look
    Find<QToolButton>(form.get(), "ButtonSelectFiles")->click();
    EXPECT_EQ(prompts_.questions.back(), "Select files to upload");
    auto* list = Find<QTreeWidget>(form.get(), "FilesList");
    // b.txt is not a picture and is skipped, leaving a.png and c.JPG; the upper-case extension
    // still counts as a picture.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), files[2]);
    // 1536 bytes over 1024 gives 1.50, shown with two decimals and a KB unit.
    EXPECT_EQ(list->topLevelItem(1)->text(1), "1.50 KB");
    EXPECT_EQ(form->width(), 994);

    starter_.uploading = false;
    form->StartPump();  // the pump then re-arms itself after each file
    // The two files are started in queue order; once the queue drains the window narrows back to
    // 490 and the list is empty.
    EXPECT_TRUE(ProcessEventsUntil([&] { return starter_.started.size() == 2; }));
    EXPECT_EQ(starter_.started, (std::vector<std::string>{files[0], files[2]}));
    EXPECT_EQ(form->width(), 490);
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(MainWindowTest, DropQueuesPicturesAndCancelAllEmptiesList) {
    auto form = Make();
    starter_.uploading = true;
    form->AddDroppedFiles(
        {WriteTempFile("a.gif", "1"), WriteTempFile("n.txt", "1"), WriteTempFile("b.bmp", "1")});
    EXPECT_EQ(form->Queue().size(), 2u);
    EXPECT_EQ(form->width(), 994);
    QMenu* menu = Find<QMenu>(form.get(), "PopupMenu3");
    // The first action of PopupMenu3 cancels all uploads. It aborts the starter once and empties
    // the queue but leaves the window wide.
    menu->actions().front()->trigger();  // Cancel all uploads
    EXPECT_EQ(form->StatusText(), "Aborted...");
    EXPECT_EQ(starter_.aborts, 1);
    EXPECT_TRUE(form->Queue().empty());
    EXPECT_EQ(form->width(), 994);  // clearing does not narrow

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(WriteTempFile("c.png", "1")))});
    QWidget* viewport = Find<QTreeWidget>(form.get(), "FilesList")->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Drag events go to the list's viewport, where an item view receives them. The enter event
    // must be accepted, or Qt would not deliver the drop that follows.
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(form->Queue().size(), 1u);
}

TEST_F(MainWindowTest, UnreadableFileShowsErrorAndStopsTheCommand) {
    auto form = Make();
    // gone.png is never written, so this path names a missing file.
    std::string gone = dirs_.tempDir();
    gone.append("/gone.png");
    prompts_.openAnswers.push_back({gone, WriteTempFile("ok.png", "1")});
    Find<QToolButton>(form.get(), "ButtonSelectFiles")->click();
    // Exactly one error is expected, and it names the missing file. The single entry checked below
    // has an empty size text.
    ASSERT_EQ(prompts_.errors.size(), 1u);
    EXPECT_NE(prompts_.errors[0].find("gone.png"), std::string::npos);
    ASSERT_EQ(form->Queue().size(), 1u);
    EXPECT_EQ(form->Queue().entries()[0].sizeText, "");
}

TEST_F(MainWindowTest, CommandLineQueuesAndSelectsServiceOnceVisible) {
    const std::string picture = WriteTempFile("p.png", "1");
    starter_.uploading = true;
    // The picture path arrives wrapped in quotes, but the queued path equals it without them, so
    // the quotes are stripped. "imageshack" selects service index 1.
    auto form = Make(false, {"\"" + picture + "\"", "imageshack"});
    form->show();
    EXPECT_TRUE(ProcessEventsUntil([&] { return form->SelectedService() == 1; }));
    EXPECT_EQ(form->Queue().entries().at(0).path, picture);
}

// An uploader file on the command line (opened from the desktop) goes to the import, which
// asks first; it is never queued as a picture.
TEST_F(MainWindowTest, CommandLineUploaderFilesAreOfferedForImport) {
    const std::string picture = WriteTempFile("p.png", "1");
    const std::string uploader = WriteTempFile("h.sxcu", "{}");
    starter_.uploading = true;
    auto form = Make(false, {uploader, picture});
    form->show();
    // The .sxcu file goes to the import offer and is never queued; only the picture ends up in the
    // queue.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !deps_.offeredUploaders.empty(); }));
    EXPECT_EQ(deps_.offeredUploaders, std::vector<std::string>{uploader});
    ASSERT_EQ(form->Queue().entries().size(), 1u);
    EXPECT_EQ(form->Queue().entries().at(0).path, picture);
}

// "Edit" in the pending list's menu opens the entry under the pointer in the editor; on the
// list's empty part it is disabled. `--edit` files open once the window is up, after the
// command line's files are queued.
TEST_F(MainWindowTest, PendingEntryAndCommandLineOpenTheirFilesInTheEditor) {
    const std::vector<std::string> files = {WriteTempFile("a.png", "1"),
                                            WriteTempFile("b.png", "2")};
    // These edit paths are never written and one contains a space, so the editor request passes
    // them on without checking that they exist.
    deps_.editFiles = {"/pictures/x.png", "/pictures/y b.jpg"};
    starter_.uploading = true;
    auto form = Make(false, {files[0], files[1]});
    form->show();
    // The window waits until it is up, so both edits come after the two command-line files are
    // queued, and the queue then holds two entries.
    EXPECT_TRUE(ProcessEventsUntil([&] { return deps_.edited.size() == 2; }));
    EXPECT_EQ(deps_.edited, deps_.editFiles);
    EXPECT_EQ(form->Queue().size(), 2u);
    deps_.edited.clear();

    auto* list = Find<QTreeWidget>(form.get(), "FilesList");
    QMenu* menu = Find<QMenu>(form.get(), "PopupMenu1");
    QAction* edit = Find<QAction>(menu, "EditPending");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "Edit");
    const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
    // This point, five pixels in from the viewport's bottom-left corner, lies below the two
    // entries, so no item is under it.
    const QPoint below = list->viewport()->rect().bottomLeft() + QPoint(5, -5);
    struct Case {
        QPoint at;
        bool enabled;
        std::vector<std::string> edited;
    };
    for (const Case& c : {Case{second, true, {files[1]}}, Case{below, false, {}}}) {
        // Emitting the signal stands for a right-click at that point, letting the window enable or
        // disable "Edit" for the entry found there. With no entry, triggering the action must edit
        // nothing.
        emit list->customContextMenuRequested(c.at);
        EXPECT_EQ(edit->isEnabled(), c.enabled);
        edit->trigger();
        menu->hide();
        EXPECT_EQ(deps_.edited, c.edited);
        deps_.edited.clear();
    }
}

// Status texts carry server answers: shown as written, never as markup with links.
TEST_F(MainWindowTest, LabelsShowOutsideTextLiterally) {
    auto form = Make();
    // The text mixes a link and bold markup. It must come back unchanged, and each label must use
    // plain-text format so none of it is rendered or clickable.
    const std::string raw = R"(Send Error: <a href="file:///etc/passwd">https://x</a><b>bold</b>)";
    form->SetStatusText(raw);
    auto* status = Find<QLabel>(form.get(), "Label1");
    EXPECT_EQ(status->text().toStdString(), raw);
    for (const char* name : {"Label1", "Label2", "Label3", "Label6"}) {
        auto* label = Find<QLabel>(form.get(), name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
        EXPECT_FALSE(label->textInteractionFlags() & Qt::LinksAccessibleByMouse) << name;
    }
}

TEST_F(MainWindowTest, RestoresOnFirstShowAndSavesOnClose) {
    store_.Write("QuilletUploader", "ComboBox1_ItemIndex", "1");
    // "YES" and "FALSE" are stored here, but the close writes "TRUE". Any stored value is read as
    // a flag and saved back in one spelling, and UploadOptionButton_Down, never stored, is saved
    // too.
    store_.Write("QuilletUploader", "CaptureOptionButton_Down", "YES");
    store_.Write("QuilletUploader", "directlink_Checked", "FALSE");
    auto form = Make();
    form->show();
    EXPECT_EQ(form->SelectedService(), 1);
    EXPECT_FALSE(form->DirectLink());
    form->SelectService(0);
    form->SetAreaHintTag(1);
    form->close();
    EXPECT_EQ(store_.Read("QuilletUploader", "ComboBox1_ItemIndex"), "0");
    EXPECT_EQ(store_.Read("QuilletUploader", "PopupMenu2_Tag"), "1");
    EXPECT_EQ(store_.Read("QuilletUploader", "CaptureOptionButton_Down"), "TRUE");
    EXPECT_EQ(store_.Read("QuilletUploader", "UploadOptionButton_Down"), "TRUE");
    EXPECT_TRUE(store_.Read("QuilletUploader", "NormPos").has_value());
    // A single close flushes the store once, after all values are written.
    EXPECT_EQ(store_.flushes, 1);
}

// The uploader chosen last time was removed: the window selects nothing and says why, rather
// than sending to the service the stored index names; the choice stays stored as it was.
TEST_F(MainWindowTest, AStoredUploaderThatIsGoneSelectsNothingAndSaysWhy) {
    // The uploader directory holds no team.sxcu, so the stored service name cannot be loaded.
    deps_.uploaders = UploaderStore(dirs_.root() + "/uploaders/");
    store_.Write("QuilletUploader", "ComboBox1_ItemIndex", "1");
    store_.Write("QuilletUploader", "ComboBox1_Service", "team");
    auto form = Make();
    form->show();
    EXPECT_TRUE(ProcessEventsUntil([&] { return !prompts_.errors.empty(); }));
    // The stored name wins over the stored index 1: nothing is selected (-1) instead of the
    // service at that index, and closing keeps "team" stored.
    EXPECT_EQ(form->SelectedService(), -1);
    EXPECT_EQ(prompts_.errors.at(0),
              "The selected uploader \"team\" cannot be used: No such file or directory: " +
                  dirs_.root() +
                  "/uploaders/team.sxcu\nNothing is sent until a service is chosen.");
    form->close();
    EXPECT_EQ(store_.Read("QuilletUploader", "ComboBox1_Service"), "team");
}

TEST_F(MainWindowTest, HandOverServerSurvivesGarbageAndQueuesFiles) {
    auto form = Make();
    starter_.uploading = true;
    std::string socketPath = dirs_.runtimeDir();
    socketPath.append("/QuilletUploader.sock");
    HandOverServer server(
        [&](const HandOverMessage& m) { HandleHandOverMessage(m, *form, IsExistingFile); });
    ASSERT_TRUE(server.Listen(socketPath));
    const std::string a = WriteTempFile("a.png", "1");
    const std::string b = WriteTempFile("b c.png", "1");

    // SendHandOverMessage waits for a reply, and the server answers only from this thread's event
    // loop. So the send runs on a second thread while this one processes events, and the thread is
    // joined before its captured locals go out of scope.
    auto sendInBackground = [&](HandOverMessage message) {
        std::optional<uint32_t> answer;
        bool done = false;
        std::thread sender([&] {
            answer = SendHandOverMessage(socketPath, message, 5000);
            done = true;
        });
        ProcessEventsUntil([&] { return done; });
        sender.join();
        return answer;
    };
    // An unknown kind gets no answer, a CopyData message with tag 5 instead of kHandOverTag gets
    // 0, and a correctly tagged payload gets 1. After all three the server still queues the two
    // files and selects service 1.
    EXPECT_FALSE(sendInBackground({static_cast<HandOverKind>(9), kHandOverTag, "junk"}));
    EXPECT_EQ(sendInBackground({HandOverKind::CopyData, 5, PayloadBytes(u"\"x\"")}), 0u);
    const std::u16string payload = BuildHandOverPayload({a, b}, "imageshack");
    EXPECT_EQ(sendInBackground({HandOverKind::CopyData, kHandOverTag, PayloadBytes(payload)}), 1u);
    EXPECT_TRUE(ProcessEventsUntil([&] { return form->Queue().size() == 2; }));
    EXPECT_EQ(form->Queue().entries()[1].path, b);
    EXPECT_EQ(form->SelectedService(), 1);
}

TEST_F(MainWindowTest, ShowHideButtonShowsTheLogWithThePendingListAndHidesBoth) {
    auto form = Make();
    form->show();
    auto* toggle = Find<QWidget>(form.get(), "MNImgButton1");
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The first click shows the log together with the pending list at 994 by 654; the second
    // returns to 490 by 478.
    EXPECT_EQ(form->size(), QSize(994, 654));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(form->size(), QSize(490, 478));

    // With files waiting, hiding the log keeps the pending list in view.
    starter_.uploading = true;
    QTest::mouseClick(toggle, Qt::LeftButton);
    form->QueueFile(WriteTempFile("w.png", "1"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    // With a file waiting, hiding the log drops back to height 478 but keeps the 994 width for the
    // pending list.
    EXPECT_EQ(form->size(), QSize(994, 478));
}

TEST_F(MainWindowTest, OpenFolderButtonRunsTheCapturesFolderCommand) {
    auto form = Make();
    Find<QToolButton>(form.get(), "ButtonOpenFolder")->click();
    deps_.commands.Run(CommandId::OpenCapturesFolder);  // the tray entry's way in
    // The toolbar button and the router's command each open the folder once, so the count is 2.
    EXPECT_EQ(deps_.captureFolderOpenings, 2);
}

}  // namespace
}  // namespace quill
