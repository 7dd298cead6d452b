/*
 * Checks the web address helpers. Only http and https count, in any letter case and with no
 * leading space. ParseWebAddress lowercases the scheme, keeps the host's case and IPv6 brackets,
 * and splits off the port and the rest. WebLinkHost yields the host alone, without user info or
 * port, and nothing for an empty host, a space or any other scheme.
 */
#include "support/web_address.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(WebAddress, OnlyHttpAndHttpsAreWebAddresses) {
    EXPECT_TRUE(IsWebAddress("http://a/"));
    EXPECT_TRUE(IsWebAddress("HTTPS://a/"));
    for (const char* other : {"file:///etc/passwd", "javascript:x", "/tmp/x.png", "", "http:/x",
                              " https://a", "ftp://a"}) {
        EXPECT_FALSE(IsWebAddress(other)) << other;
    }
}

TEST(WebAddress, PartsOfAnAddress) {
    const auto address = ParseWebAddress("HTTPS://user:pw@Host.example:8443/p?q#f");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->scheme, "https");
    EXPECT_EQ(address->host, "Host.example");
    EXPECT_EQ(address->port, "8443");
    EXPECT_EQ(address->rest, "/p?q#f");
    const auto ipv6 = ParseWebAddress("http://[::1]:8080");
    ASSERT_TRUE(ipv6);
    EXPECT_EQ(ipv6->host, "[::1]");
    EXPECT_EQ(ipv6->port, "8080");
    EXPECT_EQ(ipv6->rest, "");
}

TEST(WebLinkHost, NamesTheHostOfWebAddressesOnly) {
    struct Case {
        const char* url;
        const char* host;  // nullptr: not opened
    };
    // An @ inside the query is not read as the end of user info.
    const Case cases[] = {
        {"https://quill.example/home", "quill.example"},
        {"HTTP://Quill.Example", "Quill.Example"},
        {"http://quill.example:8080/x?y#z", "quill.example"},
        {"https://user:pw@quill.example/", "quill.example"},
        {"http://[::1]:8080/donate", "[::1]"},
        {"http://quill.example?q=a@b", "quill.example"},
        {"", nullptr},
        {"quill.example", nullptr},
        {"http://", nullptr},
        {"http:///path", nullptr},
        {"http://:80/", nullptr},
        {"http://a b/", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)//http://x", nullptr},
        {"ftp://quill.example/", nullptr},
        {" https://quill.example/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto host = WebLinkHost(c.url);
        if (c.host == nullptr) {
            // The streamed *host is evaluated only when the expectation fails, which means a host
            // was returned, so the message shows that unexpected host.
            EXPECT_FALSE(host.has_value()) << *host;
        } else {
            EXPECT_EQ(host, c.host);
        }
    }
}

}  // namespace
}  // namespace quill
