/*
 * Tests CompositeExtensionAvailable: it is false for a null connection and for a connection that
 * failed to open. It is true on the X server named by DISPLAY, and that test skips when DISPLAY is
 * unset. Connection runs xcb_disconnect when it goes out of scope.
 */
#include "platform/x11/composite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace quill {
namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

TEST(CompositeExtensionAvailable, FalseWithoutUsableConnection) {
    EXPECT_FALSE(CompositeExtensionAvailable(nullptr));
    Connection broken(xcb_connect(":987", nullptr), &xcb_disconnect);
    EXPECT_FALSE(CompositeExtensionAvailable(broken.get()));
}

// Xvfb offers Composite unless started with -extension Composite.
TEST(CompositeExtensionAvailable, TrueOnXvfb) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X server";
    }
    Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(connection.get()), 0);
    EXPECT_TRUE(CompositeExtensionAvailable(connection.get()));
}

}  // namespace
}  // namespace quill
