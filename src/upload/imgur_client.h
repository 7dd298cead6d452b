#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/date_time.h"
#include "upload/service_context.h"

namespace quill {

// Seconds since 1970 as local time, by the system's time-zone database; nothing when the
// moment cannot be represented.
std::optional<LocalDateTime> UnixTimeToLocal(uint64_t seconds);

// The status bar text made from the answer's rate-limit header lines.
std::string ImgurRateLimitText(const std::vector<std::string>& header, const Locale& locale);

// Sends the picture as the raw body of POST /2/upload.xml.
class ImgurClient : public UploadService {
public:
    explicit ImgurClient(ServiceContext ctx) : ctx_(ctx) {}
    UploadOutcome Upload(const std::string& path) override { return UploadImgur(path); }
    UploadOutcome UploadImgur(const std::string& path);

private:
    ServiceContext ctx_;
};

}  // namespace quill
