/*
 * Exercises LogCommands over a real UploadLog in a temporary folder, with fake prompts, shell and
 * clipboard that record every question, answer, opened item and copied text. Rows are put in by
 * writing a log file and loading it, as at start-up, so commands see the state a restart would
 * give. Each command is called with a row index or std::nullopt for no selection, and its effect
 * is read back from the fakes, from the log in memory and from the bytes on disk. Other tests
 * cover LimitCharacters, the HTML export written through a waiter on a worker thread, and the
 * window sizes SizeAfterShowHideLog returns.
 */
#include "log/log_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "fixtures/case_name.h"
#include "fixtures/user_dirs.h"
#include "log/show_hide_geometry.h"
#include "log/upload_log.h"
#include "platform/fake/fake_ports.h"
#include "support/file_io.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Fields are built in declaration order: folder_ before log_, which is built from it, and log_
// before commands_, which takes it.
class LogCommandsTest : public testing::UserDirsTest {
protected:
    std::string folder_ = dirs_.tempDir() + "/data/";
    fake::FakeLocale locale_;
    fake::FakePrompts prompts_;
    fake::FakeShell shell_;
    fake::FakeClipboard clipboard_;
    UploadLog log_{folder_, false, locale_, prompts_};
    // No removal pages and no waiter are passed, so the HTML export here runs on the caller's
    // thread. The thread test builds its own commands with a waiter.
    LogCommands commands_{log_, prompts_, shell_, clipboard_};

    LogCommandsTest() { fs::create_directories(folder_); }

    // Rows with the given URLs and comments, loaded from a file as at start-up.
    void Fill(const std::vector<std::pair<std::string, std::string>>& urlsAndComments) {
        // Starting from log_.List() keeps the log's own column captions. Each row's values follow
        // them: date, file name, comment, URL.
        ReportList list = log_.List();
        for (const auto& [url, comment] : urlsAndComments) {
            list.rows.push_back({"d", "f", comment, url});
        }
        ListViewSaveXml(list, log_.UploadLogFile());
        // Reloading replaces the rows in memory with what the file holds.
        log_.LoadLoggingLog();
    }
    std::string LogBytes() const { return ReadFileBytes(log_.UploadLogFile()); }
};

TEST_F(LogCommandsTest, OnlyWebAddressesAreOpened) {
    // Only the http and HTTPS rows are opened, and the scheme is matched without regard to case.
    // The empty, file:, javascript: and bare www rows are skipped.
    Fill({{"http://a/1", ""},
          {"HTTPS://a/2", ""},
          {"", ""},
          {"file:///etc/passwd", ""},
          {"javascript:alert(1)", ""},
          {"www.example.com", ""},
          {"http://a/7", ""}});
    commands_.OpenallURLsinbrowser();
    EXPECT_EQ(shell_.openedUrls,
              (std::vector<std::string>{"http://a/1", "HTTPS://a/2", "http://a/7"}));
    shell_.openedUrls.clear();
    // Row 3 is the file: address. With nullopt and with 99 (past the seven rows), nothing is
    // opened either.
    commands_.OpenURLinbrowser(3);
    commands_.OpenURLinbrowser(std::nullopt);
    commands_.OpenURLinbrowser(99);
    EXPECT_TRUE(shell_.openedUrls.empty());
    commands_.OpenURLinbrowser(1);
    EXPECT_EQ(shell_.openedUrls, std::vector<std::string>{"HTTPS://a/2"});
}

TEST_F(LogCommandsTest, CopyPutsTheSelectedOrAllUrlsOnTheClipboard) {
    Fill({{"u1", ""}, {"", ""}, {"u3", ""}});
    clipboard_.text = "before";
    // With no row, the clipboard keeps its old text. A row with an empty URL overwrites it with
    // "".
    commands_.CopyURLtoclipboard(std::nullopt);
    EXPECT_EQ(clipboard_.text, "before");
    commands_.CopyURLtoclipboard(2);
    EXPECT_EQ(clipboard_.text, "u3");
    commands_.CopyURLtoclipboard(1);
    EXPECT_EQ(clipboard_.text, "");
    commands_.CopyallURLstoclipboard();
    // Each URL, empty ones included, is followed by CRLF. An empty log puts "" on the clipboard
    // instead of leaving the old text.
    EXPECT_EQ(clipboard_.text, "u1\r\n\r\nu3\r\n");
    commands_.DeleteAll();
    clipboard_.text = "before";
    commands_.CopyallURLstoclipboard();
    EXPECT_EQ(clipboard_.text, "");
}

TEST_F(LogCommandsTest, EditCommentSavesAlsoAfterCancel) {
    Fill({{"u1", "old"}});
    // The file is removed first, so its reappearance shows that Cancel still saves.
    fs::remove(log_.UploadLogFile());
    prompts_.inputAnswers.push_back({false, "typed then cancelled"});
    commands_.EditComment(0);
    EXPECT_EQ(log_.RowAt(0)[UploadLog::kComment], "old");
    ASSERT_TRUE(fs::exists(log_.UploadLogFile())) << "saved after Cancel";
    EXPECT_EQ(prompts_.questions, std::vector<std::string>{"Edit Comment: "});
    EXPECT_EQ(prompts_.inputMaxLengths, std::vector<int>{255});

    // A 300-character answer is cut to the 255-character limit passed to the prompt, and the cut
    // value is what is saved in the Comment element.
    prompts_.inputAnswers.push_back({true, std::string(300, 'x')});
    commands_.EditComment(0);
    EXPECT_EQ(log_.RowAt(0)[UploadLog::kComment], std::string(255, 'x'));
    EXPECT_NE(LogBytes().find("<Comment>" + std::string(255, 'x') + "</Comment>"),
              std::string::npos);
    prompts_.inputAnswers.push_back({true, ""});
    commands_.EditComment(0);
    EXPECT_EQ(log_.RowAt(0)[UploadLog::kComment], "");

    // With no row there is no prompt (three questions so far) and no save.
    fs::remove(log_.UploadLogFile());
    commands_.EditComment(std::nullopt);
    EXPECT_EQ(prompts_.questions.size(), 3u);
    EXPECT_FALSE(fs::exists(log_.UploadLogFile())) << "nothing saved without a row";
}

// Counts characters rather than bytes: 256 two-byte characters are cut to 255, which is 510 bytes.
// Text already under the limit comes back unchanged.
TEST_F(LogCommandsTest, LimitCountsCharactersNotBytes) {
    const std::string e = "\xC3\xA9";  // one character, two bytes
    std::string text;
    for (int i = 0; i < 256; ++i) {
        text += e;
    }
    EXPECT_EQ(LimitCharacters(text, 255).size(), 255u * 2);
    EXPECT_EQ(LimitCharacters("abc", 255), "abc");
}

TEST_F(LogCommandsTest, DeleteSelectedAndDeleteAllSave) {
    Fill({{"u1", ""}, {"u2", ""}, {"u3", ""}});
    commands_.Deleteselected(std::nullopt);
    EXPECT_EQ(log_.RowCount(), 3u);
    // Later rows move up, so u3 becomes row 1, and the file is rewritten without u2.
    commands_.Deleteselected(1);
    ASSERT_EQ(log_.RowCount(), 2u);
    EXPECT_EQ(log_.RowAt(1)[UploadLog::kUrl], "u3");
    EXPECT_EQ(LogBytes().find("u2"), std::string::npos);
    commands_.DeleteAll();
    EXPECT_EQ(log_.RowCount(), 0u);
    EXPECT_EQ(fs::file_size(log_.UploadLogFile()), 0u);
    // Delete All on a log that is already empty still writes a zero-byte file.
    fs::remove(log_.UploadLogFile());
    commands_.DeleteAll();
    EXPECT_EQ(fs::file_size(log_.UploadLogFile()), 0u) << "Delete All on an empty log writes it";
}

TEST_F(LogCommandsTest, HtmlExportEscapesAndOpensTheWrittenPage) {
    // The values carry &, quotes, angle brackets and non-ASCII bytes.
    Fill({{"http://a/x?q=1&r=\"2\"", "my cat & dog caf\xC3\xA9"}, {"<b>", "</a><script>"}});
    const std::string page = dirs_.tempDir() + "/links.html";
    prompts_.saveAnswers.push_back(page);
    commands_.BuildhtmlwithURLlinks();
    EXPECT_EQ(prompts_.questions, std::vector<std::string>{""}) << "no title of its own";
    EXPECT_EQ(prompts_.saveFilters, std::vector<std::string>{"html files (*.html)"});
    // The page is written in UTF-8 and says so, so a browser shows "é" and not "Ã©".
    EXPECT_EQ(ReadFileBytes(page),
              "<meta charset=\"utf-8\">\r\n"
              "<a href=\"http://a/x?q=1&amp;r=&quot;2&quot;\">http://a/x?q=1&amp;r=&quot;2&quot; "
              "(my cat &amp; dog caf\xC3\xA9)</a><p>\r\n"
              "<a href=\"&lt;b&gt;\">&lt;b&gt; (&lt;/a&gt;&lt;script&gt;)</a><p>\r\n");
    // The written page is opened as a document, not as a URL.
    EXPECT_EQ(shell_.openedDocuments, std::vector<std::string>{page});
    EXPECT_TRUE(shell_.openedUrls.empty());
}

TEST_F(LogCommandsTest, HtmlExportCancelledWritesNothingAndEmptyLogWritesPageWithoutLinks) {
    Fill({{"http://a", ""}});
    // With no queued answer the fake's save prompt cancels, so nothing is written or opened.
    commands_.BuildhtmlwithURLlinks();  // the fake cancels
    EXPECT_TRUE(shell_.openedDocuments.empty());
    commands_.DeleteAll();
    prompts_.saveAnswers.push_back(dirs_.tempDir() + "/empty");
    // A name without an extension gets .html added. An empty log writes a page holding only the
    // charset line.
    commands_.BuildhtmlwithURLlinks();
    const std::string written = dirs_.tempDir() + "/empty.html";
    EXPECT_EQ(ReadFileBytes(written), "<meta charset=\"utf-8\">\r\n");
    EXPECT_EQ(shell_.openedDocuments, std::vector<std::string>{written});
}

// Given a waiter (the window's), the page is written on a worker, and opened once written.
TEST_F(LogCommandsTest, HtmlExportIsWrittenOffTheCallersThread) {
    // Records the id of the thread OnWorkerThread runs on. It stays default-constructed if the
    // hook never runs.
    class ThreadRecordingWaiter : public SleepingWaiter {
    public:
        std::thread::id worker;
        void OnWorkerThread() override { worker = std::this_thread::get_id(); }
    };
    ThreadRecordingWaiter waiter;
    // The fifth argument is the removal pages (none here) and the sixth the waiter.
    LogCommands commands(log_, prompts_, shell_, clipboard_, nullptr, &waiter);
    const std::string page = dirs_.tempDir() + "/links.html";
    prompts_.saveAnswers.push_back(page);
    // The checks that follow run right after the call returns, so the page must already be written
    // and opened by then.
    commands.BuildhtmlwithURLlinks();
    EXPECT_NE(waiter.worker, std::thread::id());
    EXPECT_NE(waiter.worker, std::this_thread::get_id());
    EXPECT_EQ(ReadFileBytes(page), "<meta charset=\"utf-8\">\r\n");
    EXPECT_EQ(shell_.openedDocuments, std::vector<std::string>{page});
}

TEST_F(LogCommandsTest, OpenCapturesFolderHandsTheFolderToTheShell) {
    // The folder is handed over as given, without checking that it exists.
    commands_.OpenCapturesFolder("/no/such/folder/");
    EXPECT_EQ(shell_.openedFolders, std::vector<std::string>{"/no/such/folder/"});
}

// name is printed by PrintTo. in is the state before showing or hiding, and out is the window size
// expected after it.
struct ShowHideCase {
    const char* name;
    ShowHideInput in;
    Size out;
};
// Lets gtest print the case name on failure instead of the struct's raw bytes.
void PrintTo(const ShowHideCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowHideTest : public ::testing::TestWithParam<ShowHideCase> {};

TEST_P(ShowHideTest, ResizesTheWindow) {
    EXPECT_EQ(SizeAfterShowHideLog(GetParam().in), GetParam().out);
}

// The cases pin the numbers. Showing adds 176 to the height (500 to 676, 669 to 845) and widens a
// narrow window to 1004 while leaving 1010 alone. Hiding takes 176 off (676 to 500, 670 to 494),
// so a height of 670 already counts as shown. Hiding narrows to 500 only when the last input field
// is true, which the case names tie to an empty pending list.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowHideTest,
    ::testing::Values(
        ShowHideCase{"ShowOnNarrowWindowAlsoWidens", {{500, 500}, 176, 486, true}, {1004, 676}},
        ShowHideCase{"ShowOnWideWindowKeepsWidth", {{1010, 500}, 176, 486, true}, {1010, 676}},
        ShowHideCase{"HideWithEmptyPendingListNarrows", {{1004, 676}, 176, 486, true}, {500, 500}},
        ShowHideCase{"HideWithPendingFilesKeepsWidth", {{1004, 676}, 176, 486, false}, {1004, 500}},
        ShowHideCase{"HeightAtTheLimitCountsAsShown", {{800, 670}, 176, 486, true}, {800, 494}},
        ShowHideCase{"WidthAtTheLimitIsLeftAlone", {{900, 669}, 176, 486, true}, {900, 845}}),
    testing::CaseName());

}  // namespace
}  // namespace quill
