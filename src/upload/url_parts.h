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

// The address prefix for a configured host value: "example.com", "127.0.0.1:8080" or
// "https://example.com". Without a scheme the host is reached over plain HTTP. No trailing /.
std::string BaseUrl(const std::string& hostValue);

}  // namespace quill
