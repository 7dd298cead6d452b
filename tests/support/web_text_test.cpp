#include "support/web_text.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(IsWebAddress, AcceptsOnlyHttpAndHttps) {
    EXPECT_TRUE(IsWebAddress("http://a/"));
    EXPECT_TRUE(IsWebAddress("HTTPS://a/"));
    for (const char* other : {"file:///etc/passwd", "javascript:x", "/tmp/x.png", "", "http:/x",
                              " https://a", "ftp://a"}) {
        EXPECT_FALSE(IsWebAddress(other)) << other;
    }
}

TEST(HtmlEscape, EscapesMarkupCharacters) {
    EXPECT_EQ(HtmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
}

}  // namespace
}  // namespace quill
