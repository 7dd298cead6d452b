#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill {

// An absolute http or https address taken apart. Only such addresses are ever handed to
// the desktop or sent to, so a configured, logged or received "file:" or "javascript:"
// value can never open a local file or run script.
struct WebAddress {
    std::string scheme;  // "http" or "https", in lower case
    std::string host;    // without user information or port; "[...]" for IPv6; may be empty
    std::string port;    // digits as written; empty when none is given
    std::string rest;    // path, query and fragment as written (may be empty)
};

// Parses "http://" or "https://" (scheme in any letter case) and the authority after it;
// nothing for any other text. Leading blanks are not skipped.
std::optional<WebAddress> ParseWebAddress(std::string_view url);

// True for addresses the program may hand to a browser: any text ParseWebAddress takes.
bool IsWebAddress(std::string_view url);

// The host named by a web address: nothing when it has none or the host holds blanks.
std::optional<std::string> WebLinkHost(const std::string& url);

}  // namespace quill
