/*
 * Builds the custom-uploader description for Imgur's current interface from a configured host and
 * client id, and turns the answer's per-user rate-limit headers into status-bar text.
 * ImgurV3Client rebuilds the description at each upload. It turns a configuration error into a
 * "Send Error: " failure without sending, and otherwise hands the work to a CustomUploadService
 * given the rate-limit formatter.
 */
#include "upload/imgur_v3_preset.h"

#include <cctype>
#include <optional>

#include "support/text_search.h"
#include "upload/custom_upload_service.h"
#include "upload/imgur_client.h"
#include "upload/url_parts.h"

namespace quill {

namespace {

constexpr const char* kRateError = "Error gathering Imgur x-rate limit data.";

// Looks a header up by its exact name, compared case-insensitively; the first entry is skipped as
// the status line. Spaces and tabs after the colon are dropped, so "x-ratelimit-userremaining:
// 12" gives "12", and a line with nothing after the colon gives an empty value.
std::optional<std::string> Field(const std::vector<std::string>& header, const std::string& name) {
    const std::string wanted = AsciiLower(name);
    for (size_t i = 1; i < header.size(); ++i) {
        const size_t colon = header[i].find(':');
        if (colon != std::string::npos && AsciiLower(header[i].substr(0, colon)) == wanted) {
            const size_t start = header[i].find_first_not_of(" \t", colon + 1);
            return start == std::string::npos ? "" : header[i].substr(start);
        }
    }
    return std::nullopt;
}

}  // namespace

CustomUploader ImgurV3Uploader(const std::string& host, const std::string& clientId) {
    // Both emptiness checks come before the character check, so an empty id is reported as
    // unconfigured rather than as invalid.
    if (host.empty()) {
        throw UploaderError("Imgur: no host configured (ImgurV3Host)");
    }
    if (clientId.empty()) {
        throw UploaderError("Imgur: no client id configured (ImgurClientId)");
    }
    // Client ids are hexadecimal; anything else could be read as a placeholder.
    for (char c : clientId) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            throw UploaderError("Imgur: the client id may hold only letters and digits");
        }
    }
    CustomUploader u;
    u.name = "Imgur";
    u.requestMethod = "POST";
    u.requestURL = BaseUrl(host) + "/3/image";
    u.headers = {{"Authorization", "Client-ID " + clientId}};
    u.body = UploaderBody::MultipartFormData;
    u.fileFormName = "image";
    u.arguments = {{"type", "file"}};
    u.url = "{json:data.link}";
    u.deletionURL = "https://imgur.com/delete/{json:data.deletehash}";
    u.errorMessage = "{json:data.error}";
    ValidateCustomUploader(u);
    return u;
}

std::string ImgurV3RateLimitText(const std::vector<std::string>& header, const Locale& locale) {
    const auto remaining = Field(header, "X-RateLimit-UserRemaining");
    const auto reset = Field(header, "X-RateLimit-UserReset");
    long long left = 0;
    long long when = 0;
    // Both headers must be present, parse whole and be non-negative; in any other case the result
    // is the error text. Unlike ImgurRateLimitText, the count is shown as it stands, not divided
    // by ten.
    if (!remaining || !reset || !ParseWholeInt64(*remaining, left) ||
        !ParseWholeInt64(*reset, when) || left < 0 || when < 0) {
        return kRateError;
    }
    const std::optional<LocalDateTime> local = UnixTimeToLocal(static_cast<uint64_t>(when));
    if (!local) {
        return kRateError;
    }
    std::string whenText = locale.ShortDate(*local);
    if (local->hour != 0 || local->minute != 0 || local->second != 0) {
        whenText.append(" ").append(locale.LongTime(*local));
    }
    return "Imgur: " + std::to_string(left) + " uploads remaining. Resets at " + whenText;
}

UploadOutcome ImgurV3Client::Upload(const std::string& path) {
    CustomUploader uploader;
    try {
        uploader = ImgurV3Uploader(ctx_.endpoints.imgurV3Host, ctx_.endpoints.imgurClientId);
    } catch (const UploaderError& e) {
        UploadOutcome outcome;
        outcome.failure = std::string("Send Error: ") + e.what();
        return outcome;
    }
    const Locale& locale = ctx_.locale;
    // The formatter captures the locale by reference. That holds because the service lives only
    // for this call, while the locale is owned by the caller of the context.
    CustomUploadService service(ctx_, std::move(uploader), nullptr,
                                [&locale](const std::vector<std::string>& header) {
                                    return ImgurV3RateLimitText(header, locale);
                                });
    return service.Upload(path);
}

}  // namespace quill
