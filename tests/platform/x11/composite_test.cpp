#include "platform/x11/composite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quill {
namespace {

TEST(CompositeExtensionAvailable, FalseWithoutReachableServer) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    ::setenv("DISPLAY", ":987", 1);
    EXPECT_FALSE(CompositeExtensionAvailable());
    ::unsetenv("DISPLAY");
    EXPECT_FALSE(CompositeExtensionAvailable());
    if (!saved.empty()) {
        ::setenv("DISPLAY", saved.c_str(), 1);
    }
}

// Xvfb offers Composite unless started with -extension Composite.
TEST(CompositeExtensionAvailable, TrueOnXvfb) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X server";
    }
    EXPECT_TRUE(CompositeExtensionAvailable());
}

}  // namespace
}  // namespace quill
