/*
 * Checks that XmlEscape turns the apostrophe into an entity while HtmlEscape leaves it.
 */
#include "support/web_text.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(HtmlEscape, EscapesMarkupCharacters) {
    EXPECT_EQ(HtmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
    EXPECT_EQ(XmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
}

}  // namespace
}  // namespace quill
