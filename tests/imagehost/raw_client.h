#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace quill::testing {

// A plain TCP client for requests that the program's own HTTP client never sends: bodies
// that stop early, headers sent a line at a time, connections from other loopback
// addresses.
class RawClient {
public:
    // Connects to 127.0.0.1:`port` from `localAddress` (any 127.x.y.z works on Linux).
    explicit RawClient(int port, const std::string& localAddress = "127.0.0.1");
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the server has closed or reset the connection.
    bool Send(std::string_view bytes);
    // Ends the sending side; the server can still answer.
    void HalfClose();
    // Reads until the server closes the connection or `deadline` passes.
    std::string ReadAll(std::chrono::milliseconds deadline = std::chrono::seconds(15));
    // Reads what has arrived within `wait`, without waiting for the end.
    std::string ReadAvailable(std::chrono::milliseconds wait);
    // Whether the server has closed the connection; what it sent stays to be read.
    bool ClosedByServer();

private:
    int fd_ = -1;
    bool ended_ = false;
    std::string unread_;  // read by ClosedByServer, handed out by the next read
};

// An upload request for the raw-picture interface, with the given Content-Length text
// (empty: none) and body.
std::string ImgurUpload(const std::string& key, const std::string& contentLength,
                        std::string_view body, bool http11 = false);

// The status code of an HTTP answer, 0 when there is none.
int StatusOf(const std::string& answer);

}  // namespace quill::testing
