#pragma once

#include <string>

#include "upload/http_transport.h"

namespace quill {

struct UrlParts {
    std::string full;        // normalised absolute address
    std::string scheme;      // "http" or "https"
    std::string hostHeader;  // host, with ":port" only when not the scheme's default port
};

// Parses an absolute http or https address with the transport's URL parser; throws
// HttpError for anything else.
UrlParts ParseUrl(const HttpTransport& transport, const std::string& url);

// The target of a redirect's Location value, taken relative to `base`. Only http and https
// targets are followed; anything else throws HttpError.
UrlParts ResolveRedirect(const HttpTransport& transport, const UrlParts& base,
                         const std::string& location);

// What a redirect from `from` to `to` may take along. The headers a request adds of its own
// (an uploader's keys, tokens, cookies: any of them may be a secret) were written for one
// origin, so they go only where scheme, host and port stay the same; leaving https for plain
// http would put the rest of the exchange on the wire readable, so it is not followed.
enum class RedirectRule {
    Follow,                    // same origin: everything goes along
    FollowWithoutCredentials,  // another scheme, host or port
    Refuse,                    // https to http
};
RedirectRule RuleForRedirect(const UrlParts& from, const UrlParts& to);

// The address prefix for a configured host value: "example.com", "127.0.0.1:8080" or
// "https://example.com". Without a scheme the host is reached over plain HTTP. No trailing /.
std::string BaseUrl(const std::string& hostValue);

}  // namespace quill
