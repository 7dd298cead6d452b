#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imagehost/connection_rules.h"
#include "imagehost/storage.h"

namespace httplib {
class Stream;
}

namespace quill::imagehost {

struct HostConfig {
    std::string address = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::string dataFolder;
    std::string database;  // empty: SQLite in the data folder; else a postgresql:// address
    size_t databasePool = 8;
    std::optional<S3Settings> s3;  // none: pictures in the data folder
    // Receives one line per answered request (JSON: method, path, status, bytes,
    // duration); none when empty. The query is never logged: it can carry a key.
    std::function<void(const std::string&)> requestLog;
    std::vector<std::string> keys;  // empty: any key is taken
    // Where links point: a base checked by CheckPublicUrl ("https://pics.example.org").
    // Empty: at the address the request was sent to, over plain HTTP.
    std::string publicUrl;
    long long latestVersion = 252;
    uint64_t maxPictureBytes = 256ull << 20;
    ConnectionRules connections;
};

// A small image host that speaks both upload interfaces the clients use, serves what it
// stored, offers removal pages and answers the version check. The form interface also
// answers in JSON when asked to (format=json in the query), and the host hands out an
// uploader file for itself in the common .sxcu format (GET /uploader.sxcu). GET /healthz
// answers while the process serves; GET /readyz only while the records and the pictures'
// store answer too.
class ImageHost {
public:
    explicit ImageHost(HostConfig config);
    ~ImageHost();
    ImageHost(const ImageHost&) = delete;
    ImageHost& operator=(const ImageHost&) = delete;

    // Binds the listening socket; returns the port. Throws QuillError when it cannot.
    int Bind();
    // Serves until Stop (from any thread or a signal-handling thread).
    void Run();
    void Stop();
    // Answers the requests that come on `stream` as if from a connection (for fuzzing).
    void ServeStream(httplib::Stream& stream);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quill::imagehost
