/*
 * Checks WebLinkHost against a table of addresses: it yields the host for http and https links
 * with a host, keeping its letter case and dropping any user part, port, path, query and fragment,
 * and nothing for the other schemes, empty hosts, spaces and leading space listed.
 */
#include "app/web_link.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(WebLinkHost, NamesTheHostOfWebAddressesOnly) {
    struct Case {
        const char* url;
        const char* host;  // nullptr: not opened
    };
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
            // The streamed message is evaluated only when the expectation fails, that is when host
            // holds a value, so the dereference never reaches an empty optional.
            EXPECT_FALSE(host.has_value()) << *host;
        } else {
            EXPECT_EQ(host, c.host);
        }
    }
}

}  // namespace
}  // namespace quill
