#pragma once

#include <string>

#include "upload/service_context.h"

namespace quill {

// The multipart delimiter line; the content type declares it without its first two hyphens.
inline constexpr const char* kImageShackDelimiter = "---------------------------147712359214935";

// Sends the picture as a multipart form to POST /upload_api.php.
class ImageShackClient : public UploadService {
public:
    explicit ImageShackClient(ServiceContext ctx) : ctx_(ctx) {}
    UploadOutcome Upload(const std::string& path) override { return UploadImageShack(path); }
    UploadOutcome UploadImageShack(const std::string& path);

private:
    ServiceContext ctx_;
};

}  // namespace quill
