#include "imagehost/public_url.h"

#include <gtest/gtest.h>

namespace quill::imagehost {
namespace {

TEST(PublicUrl, HttpAndHttpsAddressesWithAHostAreTakenAsTheBaseOfLinks) {
    const std::pair<const char*, const char*> taken[] = {
        {"https://pics.example.org", "https://pics.example.org"},
        {"https://pics.example.org/", "https://pics.example.org"},
        {"HTTPS://Pics.Example.org//", "https://Pics.Example.org"},
        {"http://example.org:8080/pics/", "http://example.org:8080/pics"},
        {"https://[2001:db8::1]:8443/a-b_c~d", "https://[2001:db8::1]:8443/a-b_c~d"},
        {"https://example.org/%7Euser", "https://example.org/%7Euser"},
    };
    for (const auto& [text, base] : taken) {
        const PublicUrl checked = CheckPublicUrl(text);
        EXPECT_EQ(checked.error, "") << text;
        EXPECT_EQ(checked.base, base) << text;
    }
}

TEST(PublicUrl, AnythingElseIsRefusedWithAReason) {
    const std::pair<const char*, const char*> refused[] = {
        {"ftp://example.org", "http:// or https://"},
        {"example.org", "http:// or https://"},
        {"javascript:alert(1)", "http:// or https://"},
        {"", "http:// or https://"},
        {"https://example.org/?a=1", "query"},
        {"https://example.org/#top", "fragment"},
        {"https://user:secret@example.org", "user name or password"},
        {"https://", "no host"},
        {"https:///pics", "no host"},
        {"https://example.org:0", "bad port"},
        {"https://example.org:65536", "bad port"},
        {"https://example.org:80:80", "bad port"},
        {"https://exa]mple.org", "bad host"},
        {"https://example.org/a b", "percent-encoded"},
        {"https://example.org/a\"b", "percent-encoded"},
        {"https://example.org/<script>", "percent-encoded"},
        {"https://example.org/a&b", "percent-encoded"},
        {"https://example.org/a\nb", "percent-encoded"},
        {"https://ex\xc3\xa4mple.org", "percent-encoded"},
    };
    for (const auto& [text, reason] : refused) {
        const PublicUrl checked = CheckPublicUrl(text);
        EXPECT_EQ(checked.base, "") << text;
        EXPECT_NE(checked.error.find(reason), std::string::npos) << text << ": " << checked.error;
    }
}

}  // namespace
}  // namespace quill::imagehost
