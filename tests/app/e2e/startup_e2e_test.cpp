/*
 * Starts the whole program as a child process with a display and checks how it comes up. It covers
 * the main window's title, a second instance that runs as the extra one, hand-over of a file to a
 * running instance or to a fresh start, the silent skip of the version check, and the exact
 * captions of dialogs. Each process writes its own state file: QUILL_TEST_STATE_FILE is set just
 * before a StartApp and removed right after it. Because the lines in a state file appear while the
 * program runs, tests poll them with WaitUntil instead of reading them once.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fixtures/e2e_test.h"
#include "fixtures/wait.h"

namespace quill {
namespace {

// With the image host running, so that handed-over files are sent somewhere.
class StartupE2eTest : public testing::E2eTest {
protected:
    // The image host has to be up, with a non-empty host:port, before any test runs, so that
    // handed-over pictures have somewhere to go. host_ is the prefix the LastLink lines are
    // compared against.
    void SetUp() override {
        E2eTest::SetUp();
        host_ = StartImageHost();
        ASSERT_FALSE(host_.empty());
    }
    std::string host_;
};

// If the file is missing, the stream yields nothing and this returns "". FileContains is then
// false, so polling keeps waiting until the state file exists instead of failing.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool FileContains(const std::string& path, const std::string& text) {
    return ReadText(path).find(text) != std::string::npos;
}

TEST_F(StartupE2eTest, OpensMainWindowWithApplicationTitle) {
    auto app = StartApp();
    // The pattern is anchored at both ends and its dot is escaped, so only the exact title
    // matches.
    const std::string window = WaitForWindow("^Quill Uploader v2\\.52$", app->pid());
    ASSERT_FALSE(window.empty()) << app->Errors();
    EXPECT_EQ(WindowTitle(window), "Quill Uploader v2.52");
    EXPECT_TRUE(app->running());
}

TEST_F(StartupE2eTest, SecondInstanceIsExtraAndHandOverReachesTheFirst) {
    // Each instance gets its own state file, so the extra instance's lines and the first
    // instance's lines can be told apart.
    const std::string firstState = dirs_.root() + "/first.state";
    const std::string secondState = dirs_.root() + "/second.state";
    ::setenv("QUILL_TEST_STATE_FILE", firstState.c_str(), 1);
    auto first = StartApp();
    const std::string window = WaitForWindow("^Quill Uploader v2\\.52$", first->pid());
    ASSERT_FALSE(window.empty()) << first->Errors();
    // Waiting for the first instance's Logs label before starting the second makes sure the second
    // starts while the first is already up.
    ASSERT_TRUE(testing::WaitUntil([&] { return FileContains(firstState, "Label6=Logs\n"); }));

    ::setenv("QUILL_TEST_STATE_FILE", secondState.c_str(), 1);
    auto second = StartApp();
    ASSERT_FALSE(WaitForWindow("^Quill Uploader v2\\.52$", second->pid()).empty());
    EXPECT_TRUE(testing::WaitUntil([&] {
        return FileContains(secondState,
                            "Label6=Logging disabled while extra instance is running\n");
    })) << ReadText(secondState);
    // The log list is disabled only in the extra instance; the first keeps it enabled.
    EXPECT_TRUE(FileContains(secondState, "ListView1.enabled=0"));
    EXPECT_TRUE(FileContains(firstState, "ListView1.enabled=1"));
    ::unsetenv("QUILL_TEST_STATE_FILE");

    // The first instance takes the file from its queue at once and sends it to ImageShack,
    // and raises its window with the activation token the launcher gave the third process.
    const std::string picture = WritePicture("hand over.png");
    ::setenv("XDG_ACTIVATION_TOKEN", "e2e-token_42", 1);
    // The third process only passes the file on and exits 0. The activation token is in its
    // environment just for this start.
    auto third = StartApp({"--hand-over", picture, "imageshack"});
    ::unsetenv("XDG_ACTIVATION_TOKEN");
    EXPECT_EQ(third->WaitForExit(), 0) << third->Errors();
    EXPECT_TRUE(testing::WaitUntil([&] {
        return FileContains(firstState, "ActivationToken=e2e-token_42\n");
    })) << ReadText(firstState);
    // The first instance's combo box moves to 1, while the second's stays at 0, which shows that
    // only the first one took the hand-over.
    EXPECT_TRUE(testing::WaitUntil([&] {
        return FileContains(firstState, "ComboBox1=1\n") &&
               FileContains(firstState, "Label1=Picture sent!\n") &&
               FileContains(firstState, "LastLink=http://" + host_ + "/i/");
    })) << ReadText(firstState);
    EXPECT_TRUE(FileContains(secondState, "ComboBox1=0\n"));

    // Closing the first instance makes it write the INI with the selection it held. The second
    // instance is left running.
    ASSERT_TRUE(RequestClose(window));
    EXPECT_EQ(first->WaitForExit(), 0) << first->Errors();
    const std::string ini = dirs_.configHome() + "/QuilletUploader/QuilletUploader.ini";
    EXPECT_TRUE(FileContains(ini, "[QuilletUploader]\n")) << ReadText(ini);
    EXPECT_TRUE(FileContains(ini, "ComboBox1_ItemIndex=1\n")) << ReadText(ini);
    EXPECT_TRUE(second->running());
}

// With no instance running, the hand-over process itself opens the window and sends the picture.
// "Logs" in Label6 shows it is not an extra instance.
TEST_F(StartupE2eTest, HandOverWithoutRunningInstanceStartsNormally) {
    const std::string state = dirs_.root() + "/only.state";
    ::setenv("QUILL_TEST_STATE_FILE", state.c_str(), 1);
    const std::string picture = WritePicture("solo.png");
    auto app = StartApp({"--hand-over", picture, "imageshack"});
    ::unsetenv("QUILL_TEST_STATE_FILE");
    ASSERT_FALSE(WaitForWindow("^Quill Uploader v2\\.52$", app->pid()).empty()) << app->Errors();
    EXPECT_TRUE(testing::WaitUntil([&] {
        return FileContains(state, "Label6=Logs\n") && FileContains(state, "ComboBox1=1\n") &&
               FileContains(state, "Label1=Picture sent!\n") &&
               FileContains(state, "LastLink=http://" + host_ + "/i/");
    })) << ReadText(state);
}

// Only the image hosts configured: with no version host the start-up check is skipped
// without a word. (A message box would hold the start-up back, and the picture named on the
// command line would not go out.)
TEST_F(StartupE2eTest, WithoutVersionHostTheStartUpCheckIsSkippedSilently) {
    // The version check is switched on, but QUILL_VERSION_HOST is removed, so there is no host to
    // check.
    WriteOptions("OptCheckNewVersion_Checked=TRUE\n");
    ::unsetenv("QUILL_VERSION_HOST");
    const std::string state = dirs_.root() + "/state";
    ::setenv("QUILL_TEST_STATE_FILE", state.c_str(), 1);
    auto app = StartApp({WritePicture("at start.png")});
    ::unsetenv("QUILL_TEST_STATE_FILE");
    ASSERT_FALSE(WaitForWindow("^Quill Uploader v2\\.52$", app->pid()).empty()) << app->Errors();
    EXPECT_TRUE(testing::WaitUntil([&] { return FileContains(state, "Label1=Picture sent!\n"); }))
        << ReadText(state);
    // "." matches any title, so the count covers every window of the process. A message box would
    // make it two.
    EXPECT_EQ(FindWindows(".", app->pid()).size(), 1u) << "only the main window";
}

// Each window and dialog is titled with its own caption, nothing appended.
TEST_F(StartupE2eTest, WindowsAndDialogsCarryExactlyTheirCaptions) {
    auto app = StartApp();
    const std::string main = WaitForWindow("^Quill Uploader v2\\.52$", app->pid());
    ASSERT_FALSE(main.empty()) << app->Errors();
    // The helper waits until no window matches the pattern, so the next click never lands while
    // the previous dialog is still open.
    auto closeAndWait = [&](const std::string& window, const std::string& pattern) {
        ASSERT_TRUE(RequestClose(window));
        ASSERT_TRUE(testing::WaitUntil([&] { return FindWindows(pattern, app->pid()).empty(); }));
    };

    ASSERT_TRUE(Click(main, 461, 152));  // ButtonSettings
    const std::string settings = WaitForWindow("^Settings", app->pid());
    ASSERT_FALSE(settings.empty());
    EXPECT_EQ(WindowTitle(settings), "Settings");
    closeAndWait(settings, "^Settings");

    ASSERT_TRUE(Click(main, 25, 25));  // ButtonSelectFiles: the open dialog
    const std::string open = WaitForWindow("^Select files to upload", app->pid());
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(WindowTitle(open), "Select files to upload");
    closeAndWait(open, "^Select files to upload");

    // With both mode buttons up, Select files answers in a message box titled like the
    // main window.
    ASSERT_TRUE(Click(main, 399, 111));  // UploadOptionButton
    ASSERT_TRUE(Click(main, 25, 25));
    // Two windows with the main title means the main window plus the message box.
    EXPECT_TRUE(testing::WaitUntil([&] {
        return FindWindows("^Quill Uploader v2\\.52$", app->pid()).size() == 2;
    })) << FindWindows(".", app->pid()).size()
        << " windows";
}

}  // namespace
}  // namespace quill
