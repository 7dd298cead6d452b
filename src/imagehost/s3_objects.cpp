/*
 * Keeps pictures as objects in an S3-compatible bucket under an optional key prefix, talking to it
 * through one S3Sender that signs and sends every request. Uploads start as local files in the
 * spool folder: IncomingPath names one, Put streams it to the bucket, whole or as a multipart
 * upload above multipartAbove, and deletes it only once stored, while SweepIncoming clears what is
 * left behind. Reads stream the object to a sink, optionally from an offset, and DirectAddress can
 * hand out a presigned GET address instead. Each per-object call first checks the name with
 * PlainObjectName and fails without a request when it is refused.
 */
#include "imagehost/s3_objects.h"

#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "imagehost/folder_objects.h"
#include "imagehost/picture_store.h"
#include "support/errors.h"
#include "support/percent_encoding.h"

namespace quill::imagehost {

namespace {

constexpr const char* kIncomingPrefix = ".incoming-";

bool PrefixCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '/';
}

// Holds a bucket name to 3 to 63 lower-case letters, digits, '.' and '-', not starting or ending
// with '.' or '-'; "ab" and "-pics" fail, "my.pics" passes.
bool BucketName(const std::string& name) {
    if (name.size() < 3 || name.size() > 63 || name.front() == '-' || name.front() == '.' ||
        name.back() == '-' || name.back() == '.') {
        return false;
    }
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) {
            return false;
        }
    }
    return true;
}

// Escapes '<', '>' and '&' so an ETag cannot break the CompleteMultipartUpload body it is placed
// in.
std::string XmlText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    }
    return out;
}

}  // namespace

S3Location ParseS3Location(const std::string& address) {
    S3Location location;
    if (address.rfind("s3://", 0) != 0) {
        location.error = "it does not start with s3://";
        return location;
    }
    const std::string rest = address.substr(5);
    const size_t slash = rest.find('/');
    location.bucket = rest.substr(0, slash);
    if (!BucketName(location.bucket)) {
        location.error = "the bucket name is not 3 to 63 lower-case letters, digits, '.' or '-'";
        return location;
    }
    if (slash == std::string::npos) {
        return location;
    }
    std::string prefix = rest.substr(slash + 1);
    while (!prefix.empty() && prefix.back() == '/') {
        prefix.pop_back();
    }
    if (prefix.empty()) {
        return location;
    }
    for (const char c : prefix) {
        if (!PrefixCharacter(c)) {
            location.error = "the prefix holds other characters than letters, digits, . _ - /";
            return location;
        }
    }
    // Wrapping in '/' lets one search catch a leading, trailing or inner segment: "a//b" becomes
    // "/a//b/" and "./a" becomes "/./a/", and both are refused.
    const std::string segments = "/" + prefix + "/";
    if (segments.find("//") != std::string::npos || segments.find("/./") != std::string::npos ||
        segments.find("/../") != std::string::npos) {
        location.error = "the prefix has an empty, '.' or '..' part";
        return location;
    }
    // Stored with one trailing '/' so ObjectUrl and List can join prefix and name directly.
    location.prefix = prefix + "/";
    return location;
}

S3Objects::S3Objects(S3Settings settings)
    : settings_(std::move(settings)), sender_(settings_.credentials) {
    // Throws from std::filesystem when the folder cannot be made, so a bad spool folder fails at
    // construction.
    std::filesystem::create_directories(settings_.spoolFolder);
}

std::string S3Objects::ObjectUrl(const std::string& name) const {
    // Path-style: endpoint, bucket, then prefix plus name percent-encoded with '/' kept, so each
    // prefix folder stays its own path part.
    return BucketUrl() + "/" + PercentEncode(settings_.prefix + name, "/");
}

std::string S3Objects::IncomingPath() {
    return settings_.spoolFolder + "/" + kIncomingPrefix + RandomHex32();
}

bool S3Objects::Put(const std::string& incomingPath, const std::string& name,
                    const std::string& contentType) {
    if (!PlainObjectName(name)) {
        return false;
    }
    // The FILE is closed by unique_ptr on every return; opening and sizing are checked together
    // below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(incomingPath.c_str(), "rb"),
                                                         std::fclose);
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(incomingPath, error);
    if (!file || error) {
        return false;
    }
    const std::string url = ObjectUrl(name);
    // Only sizes strictly above the threshold go in parts: with the default 64 MiB, a file of
    // exactly 64 MiB still goes up whole.
    const bool stored = size > settings_.multipartAbove
                            ? PutInParts(file.get(), size, url, contentType)
                            : PutWhole(file.get(), size, url, contentType);
    if (stored) {
        // Closes the file before removing it. On failure the incoming file stays in the spool
        // folder, where SweepIncoming can later clear it.
        file.reset();
        std::filesystem::remove(incomingPath, error);
    }
    return stored;
}

bool S3Objects::PutWhole(std::FILE* file, uint64_t size, const std::string& url,
                         const std::string& contentType) {
    S3Request call;
    call.method = "PUT";
    call.url = url;
    call.contentType = contentType;
    call.file = file;
    call.fileLeft = size;
    // Anything but 200 counts as failure; the body is streamed from the file's current position,
    // fileLeft bytes.
    return sender_.Send(call) == 200;
}

bool S3Objects::PutInParts(std::FILE* file, uint64_t size, const std::string& url,
                           const std::string& contentType) {
    S3Request start;
    start.method = "POST";
    // Opens a multipart upload; the UploadId in its answer ties every part and the final request
    // together.
    start.url = url + "?uploads=";
    start.contentType = contentType;
    if (sender_.Send(start) != 200) {
        return false;
    }
    pugi::xml_document answer;
    answer.load_string(start.answer.c_str());
    const std::string uploadId =
        answer.child("InitiateMultipartUploadResult").child("UploadId").text().as_string();
    if (uploadId.empty()) {
        return false;
    }
    const std::string upload = "uploadId=" + PercentEncode(uploadId);
    std::string parts;
    bool whole = true;
    // Parts are never smaller than 5 MiB. Example: 40 MiB with 16 MiB parts goes as parts 1, 2 and
    // 3 of 16, 16 and 8 MiB.
    const uint64_t partSize = std::max<uint64_t>(settings_.partSize, 5ull << 20);
    for (uint64_t offset = 0, number = 1; whole && offset < size; offset += partSize, ++number) {
        S3Request part;
        part.method = "PUT";
        part.url = url + "?partNumber=" + std::to_string(number) + "&" + upload;
        part.file = file;
        part.fileLeft = std::min(partSize, size - offset);
        // Each part seeks to its offset first, since the sender reads fileLeft bytes from wherever
        // the file stands; a failed seek, a status other than 200 or a missing ETag ends the loop
        // through whole.
        whole = fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
                sender_.Send(part) == 200 && !part.etag.empty();
        // A failed part is still appended, but whole is then false and the list is never sent.
        parts += "<Part><PartNumber>" + std::to_string(number) + "</PartNumber><ETag>" +
                 XmlText(part.etag) + "</ETag></Part>";
    }
    if (whole) {
        S3Request finish;
        finish.method = "POST";
        finish.url = url + "?" + upload;
        finish.contentType = "application/xml";
        finish.body = "<CompleteMultipartUpload>" + parts + "</CompleteMultipartUpload>";
        // The answer can be an error even with status 200, when it failed late.
        if (sender_.Send(finish) == 200 && finish.answer.find("<Error>") == std::string::npos) {
            return true;
        }
    }
    // Reached on any failure after the upload was opened; aborting lets the service drop the parts
    // already sent. Its result is not checked.
    S3Request abort;
    abort.method = "DELETE";
    abort.url = url + "?" + upload;
    sender_.Send(abort);
    return false;
}

bool S3Objects::Remove(const std::string& name) {
    if (!PlainObjectName(name)) {
        return false;
    }
    S3Request call;
    call.method = "DELETE";
    call.url = ObjectUrl(name);
    const long status = sender_.Send(call);
    // 404 counts as removed, so removing an object that is already gone succeeds.
    return status == 204 || status == 200 || status == 404;
}

std::vector<std::string> S3Objects::List() {
    std::vector<std::string> names;
    std::string token;
    for (;;) {
        S3Request call;
        // Parameters in byte order: the signature covers them so.
        call.url = BucketUrl() + "?" +
                   (token.empty() ? "" : "continuation-token=" + PercentEncode(token) + "&") +
                   "list-type=2&prefix=" + PercentEncode(settings_.prefix);
        // Any status but 200, including -1 for no answer, throws rather than returning a partial
        // list.
        const long status = sender_.Send(call);
        if (status != 200) {
            throw QuillError("object store: listing the bucket failed (status " +
                             std::to_string(status) + ")");
        }
        pugi::xml_document answer;
        if (!answer.load_string(call.answer.c_str())) {
            throw QuillError("object store: the bucket listing is not XML");
        }
        const pugi::xml_node result = answer.child("ListBucketResult");
        for (const pugi::xml_node item : result.children("Contents")) {
            const std::string key = item.child("Key").text().as_string();
            // Keys outside the prefix and names PlainObjectName refuses are skipped silently.
            if (key.rfind(settings_.prefix, 0) == 0) {
                std::string name = key.substr(settings_.prefix.size());
                if (PlainObjectName(name)) {
                    names.push_back(std::move(name));
                }
            }
        }
        token = result.child("NextContinuationToken").text().as_string();
        // Stops when the listing is not truncated, or when it claims to be but gives no token,
        // which would otherwise request the first page again endlessly.
        if (!result.child("IsTruncated").text().as_bool() || token.empty()) {
            return names;
        }
    }
}

bool S3Objects::Has(const std::string& name) {
    if (!PlainObjectName(name)) {
        return false;
    }
    S3Request call;
    call.method = "HEAD";
    call.url = ObjectUrl(name);
    return sender_.Send(call) == 200;
}

bool S3Objects::Read(const std::string& name, uint64_t offset, const ObjectSink& sink) {
    if (!PlainObjectName(name)) {
        return false;
    }
    S3Request call;
    call.url = ObjectUrl(name);
    call.sink = &sink;
    // Offset 0 asks for the whole object; offset 1000 sends "bytes=1000-", asking from byte 1000
    // to the end, which is answered with 206.
    if (offset > 0) {
        call.range = "bytes=" + std::to_string(offset) + "-";
    }
    const long status = sender_.Send(call);
    // A sink that stopped the transfer makes the read fail, whatever the status.
    return !call.sinkStopped && (status == 200 || status == 206);
}

std::optional<std::string> S3Objects::DirectAddress(const std::string& name) {
    if (!settings_.redirect || !PlainObjectName(name)) {
        return std::nullopt;
    }
    const std::string path =
        "/" + settings_.bucket + "/" + PercentEncode(settings_.prefix + name, "/");
    // The host is the endpoint without its scheme, port included, since the signature covers it as
    // the host header.
    const std::string host = settings_.endpoint.substr(settings_.endpoint.find("://") + 3);
    // Signed at the current time and valid for presignSeconds; the path is encoded the same way as
    // ObjectUrl, since the signature covers it as sent.
    return settings_.endpoint + path + "?" +
           PresignedQuery(settings_.credentials, host, path, NowSeconds(),
                          settings_.presignSeconds);
}

void S3Objects::SweepIncoming(int64_t seconds) {
    // Incoming files are local, so sweeping them is handed to a FolderObjects over the spool
    // folder.
    FolderObjects(settings_.spoolFolder).SweepIncoming(seconds);
}

bool S3Objects::Reachable() {
    try {
        S3Request call;
        call.method = "HEAD";
        // A HEAD on the bucket itself exercises endpoint, credentials and bucket together.
        call.url = BucketUrl();
        // The readiness check answers within a few seconds, where transfers may take a
        // minute to be called stalled.
        call.timeout = std::chrono::seconds(3);
        return sender_.Send(call) == 200;
    } catch (const QuillError&) {
        return false;
    }
}

}  // namespace quill::imagehost
