#include <gtest/gtest.h>

#include "fixtures/e2e_test.h"

namespace quill {
namespace {

using StartupE2eTest = testing::E2eTest;

TEST_F(StartupE2eTest, OpensMainWindowWithApplicationTitle) {
    auto app = StartApp();
    const std::string window = WaitForWindow("^Quill Uploader v2\\.52$", app->pid());
    ASSERT_FALSE(window.empty()) << app->Errors();
    EXPECT_EQ(WindowTitle(window), "Quill Uploader v2.52");
    EXPECT_TRUE(app->running());
}

}  // namespace
}  // namespace quill
