/*
 * Uploads a picture to Imgur as the raw body of a POST, with the key, file name and title in the
 * query string, and turns the answer's rate-limit header lines into status-bar text. The file name
 * with "_quilluploader" appended is percent-encoded once and used as both name and title. The
 * links come from the answer's XML "links" node.
 */
#include "upload/imgur_client.h"

#include <cmath>
#include <ctime>
#include <sstream>

#include "support/line_xml_document.h"
#include "support/paths.h"
#include "support/percent_encoding.h"
#include "support/text_search.h"
#include "upload/body_source.h"
#include "upload/url_parts.h"

namespace quill {

namespace {

constexpr const char* kRateError = "Error gathering Imgur x-rate limit data.";

// Value after the first line holding `prefix`; nothing when no line holds it.
std::optional<std::string> HeaderValue(const std::vector<std::string>& header,
                                       const std::string& prefix) {
    // The match is case-sensitive and may sit anywhere in the line, so the first line holding the
    // prefix wins, the status line included.
    for (const std::string& line : header) {
        size_t at = line.find(prefix);
        if (at != std::string::npos) {
            return line.substr(at + prefix.size());
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<LocalDateTime> UnixTimeToLocal(uint64_t seconds) {
    // Beyond the year 9999 no date can be formatted.
    if (seconds > 253402300799ULL) {
        return std::nullopt;
    }
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (::localtime_r(&t, &tm) == nullptr) {
        return std::nullopt;
    }
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                         tm.tm_min,         tm.tm_sec,     0};
}

std::string ImgurRateLimitText(const std::vector<std::string>& header, const Locale& locale) {
    long long remaining = -1;
    if (auto text = HeaderValue(header, "X-RateLimit-Remaining: ")) {
        // The count must parse whole and fit in 32 bits; a count of 0 is turned into -1, the same
        // value a missing line leaves.
        if (!ParseWholeInt64(*text, remaining) || remaining < INT32_MIN || remaining > INT32_MAX) {
            return kRateError;
        }
        if (remaining == 0) {
            remaining = -1;
        }
    }
    long long reset = -1;
    if (auto text = HeaderValue(header, "X-RateLimit-Reset: ")) {
        if (!ParseWholeInt64(*text, reset)) {
            return kRateError;
        }
    }
    // A missing reset line leaves -1, which as an unsigned value is past the last formattable
    // second, so it gives the error text, as does any negative reset.
    std::optional<LocalDateTime> when = UnixTimeToLocal(static_cast<uint64_t>(reset));
    if (!when) {
        return kRateError;
    }
    std::string whenText = locale.ShortDate(*when);
    // The time is appended only when the reset does not fall on local midnight.
    if (when->hour != 0 || when->minute != 0 || when->second != 0) {
        whenText.append(" ").append(locale.LongTime(*when));
    }
    // Halves go to the even neighbour (the default rounding mode).
    auto shown = static_cast<long long>(std::nearbyint(static_cast<double>(remaining) / 10.0));
    // Example: 25 remaining gives 2.5, shown as 2, and 35 gives 3.5, shown as 4; the -1 of a
    // missing or zero count gives -0.1, shown as 0.
    return "Imgur: " + std::to_string(shown) + " uploads remaining. Resets at " + whenText;
}

UploadOutcome ImgurClient::UploadImgur(const std::string& path) {
    const std::string encoded = PercentEncode(FileNameOf(path) + "_quilluploader");
    ctx_.view.SetStatusText(service::SendingText(ctx_, path));

    ComposedBody body;
    body.AddFile(path);
    HttpClient& http = ctx_.http;
    http.URL = BaseUrl(ctx_.endpoints.imgurApiHost) +
               "/2/upload.xml?key=" + ctx_.endpoints.imgurApiKey + "&type=file&name=" + encoded +
               "&title=" + encoded;
    UploadOutcome outcome;
    outcome.failure = service::PostBody(ctx_, body, "application/x-www-form-urlencoded");
    if (!outcome.failure.empty()) {
        return outcome;
    }
    outcome.sent = true;
    // The rate text is made before the body is read, from the final answer's header lines.
    outcome.statusBarText = ImgurRateLimitText(http.RcvdHeader, ctx_.locale);

    LineXmlDocument xml;
    std::istringstream answer(http.RcvdStream + std::string(1, '\0'));
    xml.LoadFromStream(answer);
    xml.SetMainNode("links", XmlRewrite::OneChildPerLine, false, true);
    xml.LoadNode(1);
    outcome.link = xml.GetItem("original");
    outcome.pageLink = xml.GetItem("imgur_page");
    outcome.deleteUrl = xml.GetItem("delete_page");
    return outcome;
}

}  // namespace quill
