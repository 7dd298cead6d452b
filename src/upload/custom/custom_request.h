#pragma once

#include <string>
#include <vector>

#include "upload/custom/custom_uploader.h"
#include "upload/custom/uploader_template.h"

namespace quill {

// One uploader's request for one picture, with every placeholder filled in. The body is
// `bodyPrefix`, then the picture file when `bodyHasFile`, then `bodySuffix`, so the file is
// streamed rather than copied into memory.
struct CustomRequest {
    std::string method;
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    bool hasBody = false;              // false for GET
    std::string contentType;           // of the body; empty: none sent
    std::string bodyPrefix;
    bool bodyHasFile = false;
    std::string bodySuffix;
};

// The Content-Type of a picture file, by its extension.
std::string PictureContentType(const std::string& path);

// Builds the request for the picture at `path`. `boundary` separates the parts of a
// multipart body. Throws UploaderError when a placeholder fails or fills in something that
// cannot go into the request (a line break in a header, an address that is not http(s)).
CustomRequest BuildCustomRequest(const CustomUploader& uploader, const std::string& path,
                                 const TemplateContext& ctx, const std::string& boundary);

}  // namespace quill
