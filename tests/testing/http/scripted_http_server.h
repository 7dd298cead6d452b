#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quill::testing {

// A one-connection-at-a-time HTTP server on 127.0.0.1 for tests: it records the exact bytes
// of every request (header and body, as announced by Content-Length) and answers each with
// the next canned reply, then closes the connection.
class ScriptedHttpServer {
public:
    struct Reply {
        std::string bytes;    // sent as they stand
        bool silent = false;  // read the request, then say nothing until the server stops
        bool held = false;    // read the request, then answer once Release() is called
        // Above zero: the reply goes out one byte at a time, this long apart (a server that
        // trickles), until it is all sent, the client hangs up or the server stops.
        std::chrono::milliseconds trickle{0};
    };

    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    void Enqueue(Reply reply);
    void Enqueue(std::string bytes) { Enqueue(Reply{std::move(bytes), false}); }

    // Lets the held reply waiting (or the next one to be held) go out.
    void Release();

    int port() const { return port_; }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> Requests() const;

    // "HTTP/1.1 <status>\r\n" + headers + Content-Length + body.
    static std::string Answer(const std::string& status, const std::string& body,
                              const std::string& extraHeaders = "");

private:
    void Serve();
    bool ReadRequest(int fd, std::string& request);
    void SendReply(int fd, const Reply& reply);

    int listenFd_ = -1;
    int stopFds_[2] = {-1, -1};
    int releaseFds_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::deque<Reply> replies_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace quill::testing
