#pragma once

#include <string>
#include <vector>

#include "platform/locale.h"
#include "upload/custom/custom_uploader.h"
#include "upload/service_context.h"

namespace quill {

// The uploader for Imgur's current interface: POST <host>/3/image with the picture as the
// form field "image", authorised by the user's client id; the link is data.link and the
// removal page is built from data.deletehash. `host` has the form of the other host
// endpoints ("api.example.com", "https://...", "127.0.0.1:8080"). Throws UploaderError when
// the host or the client id is not configured.
CustomUploader ImgurV3Uploader(const std::string& host, const std::string& clientId);

// The status-bar text made from the answer's rate-limit headers: the uploads left to the
// user and when the allowance resets, or "Error gathering Imgur x-rate limit data.".
std::string ImgurV3RateLimitText(const std::vector<std::string>& header, const Locale& locale);

// The preset as a service: the host and client id are read from the endpoints at each
// upload, so a changed setting applies to the next picture.
class ImgurV3Client : public UploadService {
public:
    explicit ImgurV3Client(ServiceContext ctx) : ctx_(ctx) {}
    UploadOutcome Upload(const std::string& path) override;

private:
    ServiceContext ctx_;
};

}  // namespace quill
