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
    void SetUp() override {
        E2eTest::SetUp();
        host_ = StartImageHost();
        ASSERT_FALSE(host_.empty());
    }
    std::string host_;
};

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
    const std::string window = WaitForWindow("^Quill Uploader v2\\.52$", app->pid());
    ASSERT_FALSE(window.empty()) << app->Errors();
    EXPECT_EQ(WindowTitle(window), "Quill Uploader v2.52");
    EXPECT_TRUE(app->running());
}

TEST_F(StartupE2eTest, SecondInstanceIsExtraAndHandOverReachesTheFirst) {
    const std::string firstState = dirs_.root() + "/first.state";
    const std::string secondState = dirs_.root() + "/second.state";
    ::setenv("QUILL_TEST_STATE_FILE", firstState.c_str(), 1);
    auto first = StartApp();
    const std::string window = WaitForWindow("^Quill Uploader v2\\.52$", first->pid());
    ASSERT_FALSE(window.empty()) << first->Errors();
    ASSERT_TRUE(testing::WaitUntil([&] { return FileContains(firstState, "Label6=Logs\n"); }));

    ::setenv("QUILL_TEST_STATE_FILE", secondState.c_str(), 1);
    auto second = StartApp();
    ASSERT_FALSE(WaitForWindow("^Quill Uploader v2\\.52$", second->pid()).empty());
    EXPECT_TRUE(testing::WaitUntil([&] {
        return FileContains(secondState,
                            "Label6=Logging disabled while extra instance is running\n");
    })) << ReadText(secondState);
    EXPECT_TRUE(FileContains(secondState, "ListView1.enabled=0"));
    EXPECT_TRUE(FileContains(firstState, "ListView1.enabled=1"));
    ::unsetenv("QUILL_TEST_STATE_FILE");

    // The first instance takes the file from its queue at once and sends it to ImageShack.
    const std::string picture = WritePicture("hand over.png");
    auto third = StartApp({"--hand-over", picture, "imageshack"});
    EXPECT_EQ(third->WaitForExit(), 0) << third->Errors();
    EXPECT_TRUE(testing::WaitUntil([&] {
        return FileContains(firstState, "ComboBox1=1\n") &&
               FileContains(firstState, "Label1=Picture sent!\n") &&
               FileContains(firstState, "LastLink=http://" + host_ + "/i/");
    })) << ReadText(firstState);
    EXPECT_TRUE(FileContains(secondState, "ComboBox1=0\n"));

    ASSERT_TRUE(RequestClose(window));
    EXPECT_EQ(first->WaitForExit(), 0) << first->Errors();
    const std::string ini = dirs_.configHome() + "/QuilletUploader/QuilletUploader.ini";
    EXPECT_TRUE(FileContains(ini, "[QuilletUploader]\n")) << ReadText(ini);
    EXPECT_TRUE(FileContains(ini, "ComboBox1_ItemIndex=1\n")) << ReadText(ini);
    EXPECT_TRUE(second->running());
}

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

}  // namespace
}  // namespace quill
