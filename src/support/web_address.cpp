/*
 * Splits an http or https address into scheme, host, port and the rest without validating any of
 * the pieces. The host check for links is built on that parse. Everything after the scheme up to
 * the first '/', '?' or '#' is the authority.
 */
#include "support/web_address.h"

#include <algorithm>
#include <cctype>

#include "support/text_search.h"

namespace quill {

std::optional<WebAddress> ParseWebAddress(std::string_view url) {
    WebAddress address;
    const std::string head = AsciiLower(url.substr(0, 8));
    std::string_view after;
    if (head.starts_with("http://")) {
        address.scheme = "http";
        after = url.substr(7);
    } else if (head.starts_with("https://")) {
        address.scheme = "https";
        after = url.substr(8);
    } else {
        return std::nullopt;
    }
    const size_t end = after.find_first_of("/?#");
    std::string_view authority = after.substr(0, end);
    address.rest = end == std::string_view::npos ? std::string() : std::string(after.substr(end));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    if (host.starts_with('[')) {  // IPv6 literal: the port follows the bracket
        const size_t close = host.find(']');
        if (close == std::string_view::npos) {
            // An unclosed bracket leaves no host, which WebLinkHost rejects.
            host = {};
        } else {
            port = host.substr(close + 1);
            host = host.substr(0, close + 1);
        }
    } else if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon);
        host = host.substr(0, colon);
    }
    if (port.starts_with(':')) {
        port.remove_prefix(1);
    }
    address.host = std::string(host);
    address.port = std::string(port);
    return address;
}

bool IsWebAddress(std::string_view url) {
    return ParseWebAddress(url).has_value();
}

std::optional<std::string> WebLinkHost(const std::string& url) {
    std::optional<WebAddress> address = ParseWebAddress(url);
    if (!address || address->host.empty()) {
        return std::nullopt;
    }
    // A host holding any blank is refused as well.
    const bool blank = std::any_of(address->host.begin(), address->host.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    });
    if (blank) {
        return std::nullopt;
    }
    return address->host;
}

}  // namespace quill
