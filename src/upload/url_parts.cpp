/*
 * Turns address text into UrlParts and decides what a redirect may take along. ParseUrl and
 * ResolveRedirect both let the transport's ReadUrl resolve the text: ParseUrl against no base,
 * ResolveRedirect against the previous full address. FromPieces then accepts the result only if
 * ParseWebAddress takes it as a web address and the transport found a non-empty host, and throws
 * HttpError otherwise. RuleForRedirect compares two such parts by scheme and host header, and
 * BaseUrl builds an address prefix from a configured host value.
 */
#include "upload/url_parts.h"

#include <optional>

#include "support/text_search.h"
#include "support/web_address.h"
#include "upload/http_error.h"

namespace quill {

namespace {

// The transport's URL parser resolves and normalises; whether the result may be fetched at
// all is the program's one web-address rule.
UrlParts FromPieces(const HttpUrlPieces& pieces, const std::string& original) {
    UrlParts parts;
    parts.full = pieces.full;
    // The scheme comes from the program's own parse of the normalised address, not from the
    // transport's pieces.
    const std::optional<WebAddress> web = ParseWebAddress(parts.full);
    if (!web) {
        throw HttpError("Not an http or https address: " + original);
    }
    parts.scheme = web->scheme;
    if (pieces.host.empty()) {
        throw HttpError("No host in address: " + original);
    }
    // The port is left out of the host header only when it is the scheme's default: https on 443
    // gives "example.com", https on 8443 gives "example.com:8443", and http on 443 keeps ":443".
    const std::string defaultPort = parts.scheme == "https" ? "443" : "80";
    parts.hostHeader = pieces.port.empty() || pieces.port == defaultPort
                           ? pieces.host
                           : pieces.host + ":" + pieces.port;
    return parts;
}

}  // namespace

UrlParts ParseUrl(const HttpTransport& transport, const std::string& url) {
    const std::optional<HttpUrlPieces> pieces = transport.ReadUrl({}, url);
    if (!pieces) {
        throw HttpError("Bad address: " + url);
    }
    return FromPieces(*pieces, url);
}

UrlParts ResolveRedirect(const HttpTransport& transport, const UrlParts& base,
                         const std::string& location) {
    const std::optional<HttpUrlPieces> pieces = transport.ReadUrl(base.full, location);
    if (!pieces) {
        throw HttpError("Bad redirect address: " + location);
    }
    return FromPieces(*pieces, location);
}

RedirectRule RuleForRedirect(const UrlParts& from, const UrlParts& to) {
    if (from.scheme == "https" && to.scheme != "https") {
        return RedirectRule::Refuse;
    }
    // The host header names the port whenever it is not the scheme's own.
    const bool sameOrigin =
        from.scheme == to.scheme && AsciiLower(from.hostHeader) == AsciiLower(to.hostHeader);
    return sameOrigin ? RedirectRule::Follow : RedirectRule::FollowWithoutCredentials;
}

std::string BaseUrl(const std::string& hostValue) {
    std::string value = hostValue;
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t") + 1);
    std::string lower = AsciiLower(value);
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) {
        value = "http://" + value;
    }
    while (!value.empty() && value.back() == '/') {
        value.pop_back();
    }
    return value;
}

}  // namespace quill
