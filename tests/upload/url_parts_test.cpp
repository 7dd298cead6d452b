/*
 * Checks the URL helpers: splitting an address into parts with a Host header value, adding a
 * default scheme, resolving redirect targets, and choosing whether credentials may follow a
 * redirect. ParseUrl and ResolveRedirect both take the curl transport, built once for the whole
 * file.
 */
#include "upload/url_parts.h"

#include <gtest/gtest.h>

#include <memory>

#include "upload/curl/curl_transport.h"
#include "upload/http_error.h"

namespace quill {
namespace {

// Built at static start-up and shared by every test below.
const std::unique_ptr<HttpTransport> curl = MakeCurlTransport();

// An explicit :80 on http gives the same Host value as no port. Ports 8080 and 8443 are kept after
// the host.
TEST(UrlParts, HostHeaderCarriesThePortOnlyWhenNotTheDefault) {
    struct Case {
        const char* url;
        const char* host;
    };
    for (const Case& c : {Case{"http://example.com/a", "example.com"},
                          Case{"http://example.com:80/a", "example.com"},
                          Case{"http://127.0.0.1:8080/a?b=c", "127.0.0.1:8080"},
                          Case{"https://example.com/a", "example.com"},
                          Case{"https://example.com:8443/", "example.com:8443"}}) {
        EXPECT_EQ(ParseUrl(*curl, c.url).hostHeader, c.host) << c.url;
    }
}

TEST(UrlParts, BaseUrlAddsPlainHttpUnlessASchemeIsGiven) {
    EXPECT_EQ(BaseUrl("api.example.com"), "http://api.example.com");
    EXPECT_EQ(BaseUrl("127.0.0.1:8080/"), "http://127.0.0.1:8080");
    EXPECT_EQ(BaseUrl("https://secure.example"), "https://secure.example");
    EXPECT_EQ(BaseUrl(" HTTP://x "), "HTTP://x");
}

TEST(UrlParts, RedirectsResolveRelativeAndRefuseOtherSchemes) {
    // A relative "y" replaces the last path segment b and drops the query, while "/x" keeps the
    // host and port 81. file, javascript and ftp addresses throw HttpError, both as redirect
    // targets and in ParseUrl.
    UrlParts base = ParseUrl(*curl, "http://h:81/a/b?c");
    EXPECT_EQ(ResolveRedirect(*curl, base, "/x").full, "http://h:81/x");
    EXPECT_EQ(ResolveRedirect(*curl, base, "y").full, "http://h:81/a/y");
    EXPECT_EQ(ResolveRedirect(*curl, base, "https://o/z").full, "https://o/z");
    EXPECT_THROW(ResolveRedirect(*curl, base, "file:///etc/passwd"), HttpError);
    EXPECT_THROW(ResolveRedirect(*curl, base, "javascript:alert(1)"), HttpError);
    EXPECT_THROW(ParseUrl(*curl, "ftp://h/"), HttpError);
}

// Same origin means same scheme, same host ignoring case, and same port, where :80 counts as no
// port. A new host, a new port or an upgrade to https follows without credentials. Any step from
// https down to http is refused, whatever the host.
TEST(UrlParts, CredentialsFollowARedirectOnlyToTheSameOriginAndNeverDownToHttp) {
    struct Case {
        const char* from;
        const char* to;
        RedirectRule rule;
    };
    using enum RedirectRule;
    for (const Case& c : {
             Case{"http://h.example/a", "http://h.example/b?c", Follow},
             Case{"http://h.example/a", "http://h.example:80/b", Follow},
             Case{"https://h.example:8443/a", "https://H.EXAMPLE:8443/b", Follow},
             Case{"http://h.example/a", "http://other.example/a", FollowWithoutCredentials},
             Case{"http://h.example:8080/a", "http://h.example:8081/a", FollowWithoutCredentials},
             Case{"http://h.example/a", "http://h.example:8080/a", FollowWithoutCredentials},
             Case{"http://h.example/a", "https://h.example/a", FollowWithoutCredentials},
             Case{"https://h.example/a", "https://other.example/a", FollowWithoutCredentials},
             Case{"https://h.example/a", "http://h.example/a", Refuse},
             Case{"https://h.example/a", "http://other.example:8080/a", Refuse},
         }) {
        EXPECT_EQ(RuleForRedirect(ParseUrl(*curl, c.from), ParseUrl(*curl, c.to)), c.rule)
            << c.from << " -> " << c.to;
    }
}

}  // namespace
}  // namespace quill
