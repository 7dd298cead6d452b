#include "upload/url_parts.h"

#include <curl/curl.h>

#include <memory>

#include "support/text_search.h"
#include "support/web_address.h"
#include "upload/http_error.h"

namespace quill {

namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

std::string Part(CURLU* u, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(u, part, &value, flags) != CURLUE_OK || value == nullptr) {
        return {};
    }
    std::string text(value);
    curl_free(value);
    return text;
}

// libcurl's URL interface resolves and normalises; whether the result may be fetched at
// all is the program's one web-address rule.
UrlParts FromHandle(CURLU* u, const std::string& original) {
    UrlParts parts;
    parts.full = Part(u, CURLUPART_URL);
    const std::optional<WebAddress> web = ParseWebAddress(parts.full);
    if (!web) {
        throw HttpError("Not an http or https address: " + original);
    }
    parts.scheme = web->scheme;
    std::string host = Part(u, CURLUPART_HOST);
    if (host.empty()) {
        throw HttpError("No host in address: " + original);
    }
    std::string port = Part(u, CURLUPART_PORT);  // empty when the address names none
    std::string defaultPort = parts.scheme == "https" ? "443" : "80";
    parts.hostHeader = port.empty() || port == defaultPort ? host : host + ":" + port;
    return parts;
}

}  // namespace

UrlParts ParseUrl(const std::string& url) {
    UrlHandle u(curl_url());
    if (curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        throw HttpError("Bad address: " + url);
    }
    return FromHandle(u.get(), url);
}

UrlParts ResolveRedirect(const UrlParts& base, const std::string& location) {
    UrlHandle u(curl_url());
    if (curl_url_set(u.get(), CURLUPART_URL, base.full.c_str(), 0) != CURLUE_OK ||
        curl_url_set(u.get(), CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
            CURLUE_OK) {
        throw HttpError("Bad redirect address: " + location);
    }
    return FromHandle(u.get(), location);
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
