/*
 * Validates a configured public base address and turns it into the prefix that picture links start
 * with. CheckPublicUrl parses the text with ParseWebAddress, then refuses it at the first failing
 * check, in this order: no parse, a '?', '#' or '@' anywhere, a byte outside Plain, an empty or
 * badly bracketed host, a bad port, and a path not starting with '/'. On success it rebuilds the
 * address from the parsed scheme, host, port and rest and strips trailing slashes. On refusal,
 * base is empty and error holds the reason.
 */
#include "imagehost/public_url.h"

#include <algorithm>
#include <optional>

#include "support/text_search.h"
#include "support/web_address.h"

namespace quill::imagehost {

namespace {

// Unreserved and sub-delimiter characters of an address, less those the answers would
// have to escape ('&', '\'') and those with a meaning of their own here ('?', '#', '@').
bool Plain(unsigned char c) {
    // Letters and digits pass by range and the rest by lookup; any byte above 127 fails, so
    // non-ASCII text is refused rather than escaped.
    static constexpr std::string_view kOthers = "-._~/:%[]!$()*+,;=";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kOthers.find(static_cast<char>(c)) != std::string_view::npos;
}

PublicUrl Refused(std::string error) {
    return {std::string(), std::move(error)};
}

}  // namespace

PublicUrl CheckPublicUrl(std::string_view text) {
    const std::optional<WebAddress> address = ParseWebAddress(text);
    if (!address) {
        return Refused("the public address must start with http:// or https://");
    }
    if (text.find('?') != std::string_view::npos) {
        return Refused("the public address must not have a query ('?')");
    }
    if (text.find('#') != std::string_view::npos) {
        return Refused("the public address must not have a fragment ('#')");
    }
    if (text.find('@') != std::string_view::npos) {
        return Refused("the public address must not hold a user name or password ('@')");
    }
    if (!std::all_of(text.begin(), text.end(), [](char c) { return Plain(c); })) {
        return Refused("the public address holds a character that must be percent-encoded");
    }
    const std::string& host = address->host;
    if (host.empty()) {
        return Refused("the public address names no host");
    }
    // Runs after the empty check, so front() and back() always have a character to read; "[::1]"
    // passes as bracketed, while "a[b" is refused.
    const bool bracketed = host.front() == '[' && host.back() == ']';
    if (!bracketed && host.find_first_of("[]") != std::string::npos) {
        return Refused("the public address has a bad host");
    }
    // An absent port is allowed; "0" and "65536" are refused, and "8080" is kept as written.
    long long port = 0;
    if (!address->port.empty() &&
        (!ParseWholeInt64(address->port, port) || port < 1 || port > 65535)) {
        return Refused("the public address has a bad port");
    }
    if (!address->rest.empty() && address->rest.front() != '/') {
        return Refused("the public address must have a path starting with '/'");
    }
    std::string base = address->scheme + "://" + address->host;
    if (!address->port.empty()) {
        base += ":" + address->port;
    }
    base += address->rest;
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return {base, std::string()};
}

}  // namespace quill::imagehost
