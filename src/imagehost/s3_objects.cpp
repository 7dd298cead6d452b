#include "imagehost/s3_objects.h"

#include <curl/curl.h>

#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "imagehost/folder_objects.h"
#include "imagehost/picture_store.h"
#include "support/errors.h"

namespace quill::imagehost {

namespace {

constexpr size_t kAnswerCap = 1 << 20;
constexpr const char* kIncomingPrefix = ".incoming-";

bool PrefixCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '/';
}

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

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

std::string XmlText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    }
    return out;
}

}  // namespace

struct S3Objects::Call {
    std::string method = "GET";
    std::string url;
    std::string contentType;
    std::string range;          // a Range header's value
    std::FILE* file = nullptr;  // PUT: sent from here, `fileLeft` bytes
    uint64_t fileLeft = 0;
    std::string body;  // POST
    const ObjectSink* sink = nullptr;
    bool sinkStopped = false;
    void* handle = nullptr;
    std::string answer;
    std::string etag;

    size_t ReadInto(char* buffer, size_t room) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(room, fileLeft));
        const size_t got = std::fread(buffer, 1, n, file);
        if (got != n) {
            return CURL_READFUNC_ABORT;
        }
        fileLeft -= got;
        return got;
    }
    size_t Receive(const char* data, size_t length) {
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(handle), CURLINFO_RESPONSE_CODE, &status);
        if (sink != nullptr && status / 100 == 2) {
            if (!(*sink)(data, length)) {
                sinkStopped = true;
                return 0;
            }
            return length;
        }
        answer.append(data, std::min(length, kAnswerCap - std::min(kAnswerCap, answer.size())));
        return length;
    }
};

namespace {

size_t ReadFile(char* buffer, size_t size, size_t count, void* data) {
    auto* call = static_cast<S3Objects::Call*>(data);
    return call->ReadInto(buffer, size * count);
}

size_t Received(char* data, size_t size, size_t count, void* userData) {
    return static_cast<S3Objects::Call*>(userData)->Receive(data, size * count);
}

size_t HeaderLine(char* data, size_t size, size_t count, void* userData) {
    auto* call = static_cast<S3Objects::Call*>(userData);
    std::string line(data, size * count);
    if (line.size() > 5 && (line.compare(0, 5, "ETag:") == 0 || line.compare(0, 5, "etag:") == 0)) {
        line = line.substr(5);
        while (!line.empty() &&
               (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.pop_back();
        }
        call->etag = line.substr(line.find_first_not_of(' '));
    }
    return size * count;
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
    const std::string segments = "/" + prefix + "/";
    if (segments.find("//") != std::string::npos || segments.find("/./") != std::string::npos ||
        segments.find("/../") != std::string::npos) {
        location.error = "the prefix has an empty, '.' or '..' part";
        return location;
    }
    location.prefix = prefix + "/";
    return location;
}

S3Objects::S3Objects(S3Settings settings)
    : settings_(std::move(settings)), sigv4_("aws:amz:" + settings_.credentials.region + ":s3") {
    static CurlGlobal global;
    std::filesystem::create_directories(settings_.spoolFolder);
}

S3Objects::~S3Objects() {
    for (void* handle : idle_) {
        curl_easy_cleanup(static_cast<CURL*>(handle));
    }
}

void* S3Objects::TakeHandle() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            void* handle = idle_.back();
            idle_.pop_back();
            return handle;
        }
    }
    CURL* handle = curl_easy_init();
    if (handle == nullptr) {
        throw QuillError("object store: out of memory");
    }
    return handle;
}

void S3Objects::GiveBack(void* handle) {
    std::lock_guard lock(mutex_);
    idle_.push_back(handle);
}

std::string S3Objects::ObjectUrl(const std::string& name) const {
    return BucketUrl() + "/" + AwsEncode(settings_.prefix + name, true);
}

long S3Objects::Send(Call& call) {
    CURL* e = static_cast<CURL*>(TakeHandle());
    // The handle goes back to the pool with its connection; the headers go with this call.
    curl_easy_reset(e);
    call.handle = e;
    curl_slist* headers = nullptr;
    // Bodies held in memory are signed with their hash; a streamed body is sent unsigned,
    // as S3 allows over a signed request.
    const bool streamed = call.file != nullptr;
    const std::string payload = streamed ? "UNSIGNED-PAYLOAD" : Sha256Hex(call.body);
    headers = curl_slist_append(headers, ("x-amz-content-sha256: " + payload).c_str());
    // No "Expect:" to switch off 100-continue: libcurl would sign the header it then
    // leaves out, and the signature would not match.
    if (!settings_.credentials.sessionToken.empty()) {
        headers = curl_slist_append(
            headers, ("x-amz-security-token: " + settings_.credentials.sessionToken).c_str());
    }
    if (!call.range.empty()) {
        headers = curl_slist_append(headers, ("Range: " + call.range).c_str());
    }
    if (!call.contentType.empty()) {
        headers = curl_slist_append(headers, ("Content-Type: " + call.contentType).c_str());
    }
    curl_easy_setopt(e, CURLOPT_URL, call.url.c_str());
    curl_easy_setopt(e, CURLOPT_AWS_SIGV4, sigv4_.c_str());
    curl_easy_setopt(e, CURLOPT_USERNAME, settings_.credentials.accessKeyId.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, settings_.credentials.secretAccessKey.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Received);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &call);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, HeaderLine);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &call);
    if (streamed) {
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, ReadFile);
        curl_easy_setopt(e, CURLOPT_READDATA, &call);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(call.fileLeft));
    } else if (call.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, call.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
    } else if (call.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (call.method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    }
    const CURLcode result = curl_easy_perform(e);
    long status = -1;
    if (result == CURLE_OK) {
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    }
    curl_slist_free_all(headers);
    if (result == CURLE_OK) {
        GiveBack(e);
    } else {
        curl_easy_cleanup(e);  // its connection may be in any state
    }
    return status;
}

std::string S3Objects::IncomingPath() {
    return settings_.spoolFolder + "/" + kIncomingPrefix + RandomHex32();
}

bool S3Objects::Put(const std::string& incomingPath, const std::string& name,
                    const std::string& contentType) {
    if (!PlainObjectName(name)) {
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(incomingPath.c_str(), "rb"),
                                                         std::fclose);
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(incomingPath, error);
    if (!file || error) {
        return false;
    }
    const std::string url = ObjectUrl(name);
    const bool stored = size > settings_.multipartAbove
                            ? PutInParts(file.get(), size, url, contentType)
                            : PutWhole(file.get(), size, url, contentType);
    if (stored) {
        file.reset();
        std::filesystem::remove(incomingPath, error);
    }
    return stored;
}

bool S3Objects::PutWhole(std::FILE* file, uint64_t size, const std::string& url,
                         const std::string& contentType) {
    Call call;
    call.method = "PUT";
    call.url = url;
    call.contentType = contentType;
    call.file = file;
    call.fileLeft = size;
    return Send(call) == 200;
}

bool S3Objects::PutInParts(std::FILE* file, uint64_t size, const std::string& url,
                           const std::string& contentType) {
    Call start;
    start.method = "POST";
    start.url = url + "?uploads=";
    start.contentType = contentType;
    if (Send(start) != 200) {
        return false;
    }
    pugi::xml_document answer;
    answer.load_string(start.answer.c_str());
    const std::string uploadId =
        answer.child("InitiateMultipartUploadResult").child("UploadId").text().as_string();
    if (uploadId.empty()) {
        return false;
    }
    const std::string upload = "uploadId=" + AwsEncode(uploadId, false);
    std::string parts;
    bool whole = true;
    const uint64_t partSize = std::max<uint64_t>(settings_.partSize, 5ull << 20);
    for (uint64_t offset = 0, number = 1; whole && offset < size; offset += partSize, ++number) {
        Call part;
        part.method = "PUT";
        part.url = url + "?partNumber=" + std::to_string(number) + "&" + upload;
        part.file = file;
        part.fileLeft = std::min(partSize, size - offset);
        whole = fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && Send(part) == 200 &&
                !part.etag.empty();
        parts += "<Part><PartNumber>" + std::to_string(number) + "</PartNumber><ETag>" +
                 XmlText(part.etag) + "</ETag></Part>";
    }
    if (whole) {
        Call finish;
        finish.method = "POST";
        finish.url = url + "?" + upload;
        finish.contentType = "application/xml";
        finish.body = "<CompleteMultipartUpload>" + parts + "</CompleteMultipartUpload>";
        // The answer can be an error even with status 200, when it failed late.
        if (Send(finish) == 200 && finish.answer.find("<Error>") == std::string::npos) {
            return true;
        }
    }
    Call abort;
    abort.method = "DELETE";
    abort.url = url + "?" + upload;
    Send(abort);
    return false;
}

bool S3Objects::Remove(const std::string& name) {
    if (!PlainObjectName(name)) {
        return false;
    }
    Call call;
    call.method = "DELETE";
    call.url = ObjectUrl(name);
    const long status = Send(call);
    return status == 204 || status == 200 || status == 404;
}

std::vector<std::string> S3Objects::List() {
    std::vector<std::string> names;
    std::string token;
    for (;;) {
        Call call;
        // Parameters in byte order: the signature covers them so.
        call.url = BucketUrl() + "?" +
                   (token.empty() ? "" : "continuation-token=" + AwsEncode(token, false) + "&") +
                   "list-type=2&prefix=" + AwsEncode(settings_.prefix, false);
        const long status = Send(call);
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
            if (key.rfind(settings_.prefix, 0) == 0) {
                std::string name = key.substr(settings_.prefix.size());
                if (PlainObjectName(name)) {
                    names.push_back(std::move(name));
                }
            }
        }
        token = result.child("NextContinuationToken").text().as_string();
        if (!result.child("IsTruncated").text().as_bool() || token.empty()) {
            return names;
        }
    }
}

bool S3Objects::Has(const std::string& name) {
    if (!PlainObjectName(name)) {
        return false;
    }
    Call call;
    call.method = "HEAD";
    call.url = ObjectUrl(name);
    return Send(call) == 200;
}

bool S3Objects::Read(const std::string& name, uint64_t offset, const ObjectSink& sink) {
    if (!PlainObjectName(name)) {
        return false;
    }
    Call call;
    call.url = ObjectUrl(name);
    call.sink = &sink;
    if (offset > 0) {
        call.range = "bytes=" + std::to_string(offset) + "-";
    }
    const long status = Send(call);
    return !call.sinkStopped && (status == 200 || status == 206);
}

std::optional<std::string> S3Objects::DirectAddress(const std::string& name) {
    if (!settings_.redirect || !PlainObjectName(name)) {
        return std::nullopt;
    }
    const std::string path =
        "/" + settings_.bucket + "/" + AwsEncode(settings_.prefix + name, true);
    const std::string host = settings_.endpoint.substr(settings_.endpoint.find("://") + 3);
    return settings_.endpoint + path + "?" +
           PresignedQuery(settings_.credentials, host, path, NowSeconds(),
                          settings_.presignSeconds);
}

void S3Objects::SweepIncoming(int64_t seconds) {
    FolderObjects(settings_.spoolFolder).SweepIncoming(seconds);
}

bool S3Objects::Reachable() {
    try {
        Call call;
        call.method = "HEAD";
        call.url = BucketUrl();
        return Send(call) == 200;
    } catch (const QuillError&) {
        return false;
    }
}

}  // namespace quill::imagehost
