/*
 * Sends signed S3 requests through libcurl, reusing easy handles from a pool shared by every
 * thread that calls the same S3Sender. Send takes a handle, resets it, builds the headers and
 * options from the S3Request, and performs it. During the transfer, libcurl's callbacks stream an
 * upload body from the request's file, deliver a 2xx body to the request's sink or collect other
 * bodies into answer, and pick out the ETag header. Handles that finished without a transfer error
 * go back to the pool with their connection; the rest are discarded.
 */
#include "imagehost/s3_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <string_view>

#include "support/errors.h"
#include "support/text_search.h"

namespace quill::imagehost {

namespace {

// Error bodies are kept up to 1 MiB; the rest is read and dropped so the transfer still completes.
constexpr size_t kAnswerCap = 1 << 20;

struct CurlGlobal {
    // Runs once, from the first S3Sender built, through a function-local static.
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

size_t ReadInto(S3Request& r, char* buffer, size_t room) {
    // Never asks for more than fileLeft, so a 0 return marks the end of the body once all bytes
    // are sent.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(room, r.fileLeft));
    const size_t got = std::fread(buffer, 1, n, r.file);
    if (got != n) {
        // A short read means the file ended early or failed; aborting stops libcurl from sending
        // less than the announced size.
        return CURL_READFUNC_ABORT;
    }
    r.fileLeft -= got;
    return got;
}

size_t Receive(S3Request& r, const char* data, size_t length) {
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(r.handle), CURLINFO_RESPONSE_CODE, &status);
    // Only a 2xx answer goes to the sink; an error body goes to answer instead, so the sink never
    // receives an error document as object data.
    if (r.sink != nullptr && status / 100 == 2) {
        if (!(*r.sink)(data, length)) {
            r.sinkStopped = true;
            // Returning less than length makes libcurl abort the transfer, so Send returns -1.
            return 0;
        }
        return length;
    }
    // Appends only what fits under the cap: with 1 MiB already held nothing more is kept, yet
    // length is returned so libcurl goes on.
    r.answer.append(data, std::min(length, kAnswerCap - std::min(kAnswerCap, r.answer.size())));
    return length;
}

size_t ReadFile(char* buffer, size_t size, size_t count, void* data) {
    return ReadInto(*static_cast<S3Request*>(data), buffer, size * count);
}

size_t Received(char* data, size_t size, size_t count, void* userData) {
    return Receive(*static_cast<S3Request*>(userData), data, size * count);
}

// Keeps the ETag header's value (any spelling of the name; an empty value stays empty).
size_t HeaderLine(char* data, size_t size, size_t count, void* userData) {
    const std::string_view line(data, size * count);
    const size_t colon = line.find(':');
    // The colon must be at index 4, so only a four-character header name, compared in lower case,
    // can match.
    if (colon != 4 || AsciiLower(line.substr(0, colon)) != "etag") {
        return size * count;
    }
    const size_t start = line.find_first_not_of(" \t", colon + 1);
    const size_t end = line.find_last_not_of(" \t\r\n");
    static_cast<S3Request*>(userData)->etag =
        start == std::string_view::npos || end < start
            ? std::string()
            : std::string(line.substr(start, end - start + 1));
    return size * count;
}

}  // namespace

S3Sender::S3Sender(S3Credentials credentials)
    : credentials_(std::move(credentials)), sigv4_("aws:amz:" + credentials_.region + ":s3") {
    static CurlGlobal global;
}

S3Sender::~S3Sender() {
    for (void* handle : idle_) {
        curl_easy_cleanup(static_cast<CURL*>(handle));
    }
}

void* S3Sender::TakeHandle() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            void* handle = idle_.back();
            idle_.pop_back();
            return handle;
        }
    }
    // A new handle is made outside the lock, so threads do not wait on each other for it.
    CURL* handle = curl_easy_init();
    if (handle == nullptr) {
        throw QuillError("object store: out of memory");
    }
    return handle;
}

void S3Sender::GiveBack(void* handle) {
    std::lock_guard lock(mutex_);
    idle_.push_back(handle);
}

long S3Sender::Send(S3Request& call) {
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
    if (!credentials_.sessionToken.empty()) {
        headers = curl_slist_append(headers,
                                    ("x-amz-security-token: " + credentials_.sessionToken).c_str());
    }
    if (!call.range.empty()) {
        headers = curl_slist_append(headers, ("Range: " + call.range).c_str());
    }
    if (!call.contentType.empty()) {
        headers = curl_slist_append(headers, ("Content-Type: " + call.contentType).c_str());
    }
    curl_easy_setopt(e, CURLOPT_URL, call.url.c_str());
    curl_easy_setopt(e, CURLOPT_AWS_SIGV4, sigv4_.c_str());
    curl_easy_setopt(e, CURLOPT_USERNAME, credentials_.accessKeyId.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, credentials_.secretAccessKey.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    // Keeps libcurl's timeouts from relying on signals, since Send runs on several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 10L);
    // A transfer averaging under 1 byte per second for 60 seconds is aborted, however large the
    // body.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
    if (call.timeout.count() > 0) {
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(call.timeout.count()));
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Received);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &call);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, HeaderLine);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &call);
    if (streamed) {
        // Upload mode sends a PUT whose body libcurl pulls through ReadFile, with the length
        // announced up front.
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, ReadFile);
        curl_easy_setopt(e, CURLOPT_READDATA, &call);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(call.fileLeft));
    } else if (call.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so call.body must stay unchanged until curl_easy_perform
        // returns, which it does below.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, call.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
    } else if (call.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (call.method != "GET") {
        // After the reset GET is the default; DELETE and any other method is set by name.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    }
    const CURLcode result = curl_easy_perform(e);
    long status = -1;
    // Status stays -1 when the transfer failed, including when the sink stopped it.
    if (result == CURLE_OK) {
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    }
    // Freed only after perform, since the handle reads the list during the transfer.
    curl_slist_free_all(headers);
    if (result == CURLE_OK) {
        GiveBack(e);
    } else {
        curl_easy_cleanup(e);  // its connection may be in any state
    }
    return status;
}

}  // namespace quill::imagehost
