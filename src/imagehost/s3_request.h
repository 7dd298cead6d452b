#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "imagehost/object_store.h"
#include "imagehost/s3_signing.h"

namespace quill::imagehost {

// One request to an S3-compatible service.
struct S3Request {
    std::string method = "GET";
    std::string url;
    std::string contentType;
    std::string range;          // a Range header's value
    std::FILE* file = nullptr;  // PUT: the body is read from here, `fileLeft` bytes
    uint64_t fileLeft = 0;
    std::string body;                  // POST
    const ObjectSink* sink = nullptr;  // a successful answer's body goes here
    // The whole request's limit; zero: only the limits for connecting and for a stalled
    // transfer, which a large body needs.
    std::chrono::milliseconds timeout{0};
    // Filled in by S3Sender::Send.
    bool sinkStopped = false;
    std::string answer;  // any other answer's body (up to 1 MiB)
    std::string etag;
    void* handle = nullptr;
};

// Sends requests with one set of credentials, signed by libcurl (AWS signature version 4),
// over a pool of libcurl handles that keep their connections for the next request.
// Secrets go into no message.
class S3Sender {
public:
    explicit S3Sender(S3Credentials credentials);
    ~S3Sender();
    S3Sender(const S3Sender&) = delete;
    S3Sender& operator=(const S3Sender&) = delete;

    // The answer's status, or -1 when none came (or the sink stopped the transfer).
    long Send(S3Request& request);

private:
    void* TakeHandle();
    void GiveBack(void* handle);

    S3Credentials credentials_;
    std::string sigv4_;
    std::mutex mutex_;
    std::vector<void*> idle_;
};

}  // namespace quill::imagehost
