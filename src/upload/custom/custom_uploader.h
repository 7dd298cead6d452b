#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/errors.h"

namespace quill {

// A custom uploader file that cannot be used; the message says what is wrong with it.
class UploaderError : public QuillError {
public:
    explicit UploaderError(const std::string& what, ErrorKind kind = ErrorKind::Corrupt)
        : QuillError(what, kind) {}
};

// An uploader's texts or the server's answer asked for more work or memory than the program
// gives one upload (a nesting too deep, a text grown too long, a search that would not end).
class UploaderLimitError : public UploaderError {
public:
    explicit UploaderLimitError(const std::string& what)
        : UploaderError(what, ErrorKind::TooLarge) {}
};

enum class UploaderBody { None, MultipartFormData, FormURLEncoded, Json, Xml, Binary };

using TextPairs = std::vector<std::pair<std::string, std::string>>;

// One uploader read from a .sxcu file (or built in code): how to send a picture and how to
// read the links out of the answer. Texts may hold placeholders (uploader_template.h).
struct CustomUploader {
    std::string name;
    std::string requestMethod = "POST";  // POST, PUT, PATCH or GET
    std::string requestURL;              // http:// or https://
    TextPairs parameters;                // the query, in file order
    TextPairs headers;
    UploaderBody body = UploaderBody::MultipartFormData;
    TextPairs arguments;       // form fields (multipart and URL-encoded bodies)
    std::string fileFormName;  // the picture's form field (multipart)
    std::string data;          // the body text of JSON and XML bodies
    std::vector<std::string> regexList;
    std::string url;
    std::string thumbnailURL;
    std::string deletionURL;
    std::string errorMessage;
};

// Files larger than this are not uploader files.
inline constexpr size_t kMaxUploaderFileBytes = 256 * 1024;

// Reads the JSON text of a .sxcu file. Unknown keys are ignored; everything this program
// would send differently from what the file says is refused with an UploaderError.
CustomUploader ParseCustomUploader(const std::string& text);

// The uploader as the JSON text of a .sxcu file, so that it reads back the same.
std::string WriteCustomUploader(const CustomUploader& uploader);

// Checks what a parsed or built uploader may hold; throws UploaderError.
void ValidateCustomUploader(const CustomUploader& uploader);

// A short name usable as a service word and a file name: letters, digits, "-", "_", "."
// (not first); derived from the uploader's name or, without one, from the request's host.
std::string UploaderServiceName(const CustomUploader& uploader);

// The host (with its port, when one is given) that the uploader sends pictures to, for
// showing to the user; empty when its address names none.
std::string UploaderHost(const CustomUploader& uploader);

}  // namespace quill
