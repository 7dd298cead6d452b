/*
 * Drives the program end to end through uploads. A window sends a file named on its command line,
 * logs it and shows the row again after a restart. Another window upload is cut off by the time
 * limit when the scripted server trickles its answer. Headless --upload runs either print a link
 * or exit with status 1. Results are checked by polling the window's state dump and by fetching
 * links with the program's own HTTP client over curl. After a run, the written log is reopened
 * with UploadLog, LogCommands and RemovalPages, driven by fake ports.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fixtures/e2e_test.h"
#include "fixtures/wait.h"
#include "http/scripted_http_server.h"
#include "log/log_commands.h"
#include "log/removal_pages.h"
#include "log/upload_log.h"
#include "platform/fake/fake_ports.h"
#include "platform/waiter.h"
#include "upload/curl/curl_transport.h"
#include "upload/http_client.h"

namespace quill {
namespace {

class UploadE2eTest : public testing::E2eTest {
protected:
    // The file is read in binary mode so that picture bytes compare exactly with what a fetched
    // link returns.
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The value of "name=" in the window's state dump, or "".
    static std::string StateValue(const std::string& state, const std::string& name) {
        const std::string text = ReadText(state);
        // Searching for the name with a newline before it anchors the match at the start of a
        // line, so a name that merely ends with the searched one does not match.
        const size_t at = text.find("\n" + name + "=");
        if (at == std::string::npos) {
            return "";
        }
        // begin skips the newline, the name and the '='. For "\nLabel1=Picture sent!\n" found at
        // position p, begin is p + 8. If no newline follows, find gives npos and substr takes the
        // rest of the text.
        const size_t begin = at + name.size() + 2;
        return text.substr(begin, text.find('\n', begin) - begin);
    }

    // Fetches with the program's own client and returns the received body. Tests compare this body
    // byte for byte with the picture or search it for a form.
    static std::string Fetch(const std::string& url) {
        SleepingWaiter waiter;
        CurlTransportMaker curl;
        HttpClient http(HttpProfile::VersionCheck(), waiter, curl);
        http.URL = url;
        http.Get();
        return http.RcvdStream;
    }

    std::string LogFile() const { return dirs_.dataHome() + "/Quillet Uploader/SendLog.log"; }

    // Starts the window with `args` and its state dump in `state`; returns its window id.
    std::string StartWindow(const std::vector<std::string>& args, const std::string& state,
                            std::unique_ptr<testing::ChildProcess>& app) {
        ::setenv("QUILL_TEST_STATE_FILE", state.c_str(), 1);
        app = StartApp(args);
        ::unsetenv("QUILL_TEST_STATE_FILE");
        // Returns "" if no main window appears, so callers assert that the id is non-empty.
        return WaitForWindow("^Quill Uploader v2\\.52$", app->pid());
    }
};

TEST_F(UploadE2eTest, WindowSendsQueuedFileLogsItAndTheLogSurvivesARestart) {
    ASSERT_FALSE(StartImageHost().empty());
    WriteOptions("OptCheckNewVersion_Checked=FALSE\nOptEnableLogging_Checked=TRUE\n");
    const std::string picture = WritePicture("window shot.png");
    const std::string bytes = ReadText(picture);
    const std::string state = dirs_.root() + "/window.state";

    std::unique_ptr<testing::ChildProcess> app;
    const std::string window = StartWindow({picture}, state, app);
    ASSERT_FALSE(window.empty()) << app->Errors();
    ASSERT_TRUE(testing::WaitUntil([&] { return StateValue(state, "Label1") == "Picture sent!"; }))
        << ReadText(state) << app->Errors();
    const std::string link = StateValue(state, "LastLink");
    ASSERT_EQ(link.rfind("http://", 0), 0u) << ReadText(state);
    EXPECT_EQ(Fetch(link), bytes);  // the default options leave a small PNG as it is
    EXPECT_EQ(StateValue(state, "ButtonCopyImage.enabled"), "1");
    // The list row comes from the log, so it is polled rather than read once.
    EXPECT_TRUE(testing::WaitUntil([&] { return StateValue(state, "ListView1.rows") == "1"; }));
    EXPECT_NE(ReadText(LogFile()).find(link), std::string::npos) << ReadText(LogFile());
    EXPECT_EQ(ReadText(picture), bytes);  // a file outside the temporary folder stays

    // Closed from the window manager's close button, the program ends cleanly; the restarted
    // program shows the row from the log.
    ASSERT_TRUE(RequestClose(window));
    EXPECT_EQ(app->WaitForExit(), 0) << app->Errors();
    const std::string again = dirs_.root() + "/again.state";
    // Reusing app is possible because the earlier child has already exited. The restarted window
    // must show the same single row from the log file.
    ASSERT_FALSE(StartWindow({}, again, app).empty()) << app->Errors();
    EXPECT_TRUE(testing::WaitUntil([&] { return StateValue(again, "ListView1.rows") == "1"; }))
        << ReadText(again);

    // The row the program wrote, with a comment that needs escaping, exported as a page.
    fake::FakeLocale locale;
    fake::FakePrompts prompts;
    fake::FakeShell shell;
    fake::FakeClipboard clipboard;
    // The log is opened on the same folder the program wrote into, and only after the program has
    // exited.
    UploadLog log(dirs_.dataHome() + "/Quillet Uploader/", false, locale, prompts);
    log.LoadLoggingLog();
    ASSERT_EQ(log.RowCount(), 1u);
    // The comment contains <, & and a quote, so the exported page must show each one escaped.
    log.SetComment(0, "before <b> & \"after\"");
    LogCommands commands(log, prompts, shell, clipboard);
    const std::string page = dirs_.root() + "/links";
    // The fake prompts answer the save dialog with this path. The page is written to it with
    // ".html" added.
    prompts.saveAnswers.push_back(page);
    commands.BuildhtmlwithURLlinks();
    EXPECT_EQ(ReadText(page + ".html"),
              "<meta charset=\"utf-8\">\r\n<a href=\"" + link + "\">" + link +
                  " (before &lt;b&gt; &amp; &quot;after&quot;)</a><p>\r\n");

    // The host named a removal page; the program kept it for the row's link.
    RemovalPages removalPages(dirs_.dataHome() + "/Quillet Uploader/", false, prompts);
    // The removal page the host named is read back from the same data folder, so OpenRemovalPage
    // hands exactly one URL to the fake shell.
    removalPages.Load();
    LogCommands withRemovalPages(log, prompts, shell, clipboard, &removalPages);
    ASSERT_TRUE(withRemovalPages.HasRemovalPage(0));
    withRemovalPages.OpenRemovalPage(0);
    ASSERT_EQ(shell.openedUrls.size(), 1u);
    // The removal page fetched from that URL must hold a POST form.
    EXPECT_NE(Fetch(shell.openedUrls[0]).find("<form method=\"post\""), std::string::npos);
}

// The settings' upload time limit holds in the window too: a server that trickles its answer
// ends the upload with the time limit's message.
TEST_F(UploadE2eTest, WindowEndsATricklingUploadAtTheTimeLimit) {
    testing::ScriptedHttpServer server;
    testing::ScriptedHttpServer::Reply trickle{
        testing::ScriptedHttpServer::Answer("200 OK", std::string(200, ' '))};
    trickle.trickle = std::chrono::milliseconds(100);
    server.Enqueue(trickle);
    ::setenv("QUILL_IMGUR_API_HOST", server.hostPort().c_str(), 1);
    ::setenv("QUILL_IMGUR_API_KEY", kHostKey, 1);
    WriteOptions("OptCheckNewVersion_Checked=FALSE\nUploadTimeout_Value=1\n");
    const std::string picture = WritePicture("slow.png");
    const std::string state = dirs_.root() + "/slow.state";
    std::unique_ptr<testing::ChildProcess> app;
    ASSERT_FALSE(StartWindow({picture}, state, app).empty()) << app->Errors();
    EXPECT_TRUE(testing::WaitUntil([&] {
        return StateValue(state, "MessageBox") == "Send Error: Request timed out after 1 s";
    })) << ReadText(state);
    // Exactly one request arrived, so the time limit ends the upload instead of starting another
    // try.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UploadE2eTest, HeadlessUploadPrintsALinkThatServesThePicture) {
    ASSERT_FALSE(StartImageHost().empty());
    WriteOptions("OptEnableLogging_Checked=TRUE\n");
    const std::string picture = WritePicture("headless.png");
    const std::string display = std::getenv("DISPLAY");
    ::unsetenv("DISPLAY");  // the headless mode needs no display
    auto app = StartApp({"--upload", "--service", "imageshack", picture});
    const auto status = app->WaitForExit();
    ::setenv("DISPLAY", display.c_str(), 1);
    ASSERT_EQ(status, 0) << app->Errors();
    // The output must be exactly the link and one newline, with nothing else.
    const std::string link = app->Output().substr(0, app->Output().find('\n'));
    ASSERT_EQ(app->Output(), link + "\n");
    EXPECT_EQ(Fetch(link), ReadText(picture));
    EXPECT_NE(ReadText(LogFile()).find(link), std::string::npos) << ReadText(LogFile());
}

TEST_F(UploadE2eTest, HeadlessUploadOfAFileThatIsNoPictureExitsWithOne) {
    ASSERT_FALSE(StartImageHost().empty());
    // One file has a PNG name but text content, the other is a text file. Both must exit 1, print
    // nothing on stdout and say something on stderr.
    const std::string fake = WriteTempFile("broken.png", "this is text, not a picture");
    const std::string text = WriteTempFile("notes.txt", "text");
    for (const std::string& path : {fake, text}) {
        auto app = StartApp({"--upload", path});
        EXPECT_EQ(app->WaitForExit(), 1) << path;
        EXPECT_EQ(app->Output(), "") << path;
        EXPECT_NE(app->Errors(), "") << path;
    }
}

}  // namespace
}  // namespace quill
