/*
 * Extracts the host from an http or https address: AfterScheme strips a scheme matched without
 * regard to case, and WebLinkHost cuts the authority at the first "/", "?" or "#", drops user
 * information and port, and refuses an empty host or one holding whitespace.
 */
#include "app/web_link.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quill {

namespace {
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char given) {
               // Only the text's letter is lowered, so each prefix passed in must be written in
               // lower case.
               return std::tolower(static_cast<unsigned char>(given)) == wanted;
           });
}

std::string_view AfterScheme(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(url, scheme)) {
            return url.substr(scheme.size());
        }
    }
    // An empty view for any other scheme ends as an empty host, so as nullopt.
    return {};
}
}  // namespace

std::optional<std::string> WebLinkHost(const std::string& url) {
    std::string_view authority = AfterScheme(url);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    if (host.starts_with('[')) {  // IPv6 literal: the port follows the bracket
        const auto close = host.find(']');
        host = close == std::string_view::npos ? std::string_view{} : host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    const bool blank = std::any_of(host.begin(), host.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    });
    if (host.empty() || blank) {
        return std::nullopt;
    }
    return std::string(host);
}

}  // namespace quill
