/*
 * Runs a loopback HTTP server on its own thread that takes one connection at a time. It reads a
 * request up to the blank line plus Content-Length bytes, records it, takes the next scripted
 * reply and sends it, optionally held, silent or trickled. Two pipes carry control from the test
 * thread: a byte on the stop pipe wakes every poll so the thread returns, and a byte on the
 * release pipe lets one held reply go. The queued replies and recorded requests are shared under a
 * mutex.
 */
#include "http/scripted_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quill::testing {

namespace {
size_t ContentLength(const std::string& head) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "\r\ncontent-length:" is 17 characters, so the number starts right after it. std::stoul
    // skips the leading space, e.g. "\r\nContent-Length: 5\r\n" gives 5. A missing header means no
    // body.
    size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) {
        return 0;
    }
    return std::stoul(lower.substr(at + 17));
}
}  // namespace

ScriptedHttpServer::ScriptedHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port zero lets the kernel pick a free loopback port, which getsockname then reads back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(listenFd_, 8) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe(stopFds_) != 0 || ::pipe(releaseFds_) != 0) {
        // Any failed step throws, so no server is left half set up.
        throw std::runtime_error("scripted server: cannot listen");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    // The byte wakes whichever poll the thread is in; the join comes before the descriptors are
    // closed.
    char c = 'x';
    (void)!::write(stopFds_[1], &c, 1);
    thread_.join();
    ::close(listenFd_);
    ::close(stopFds_[0]);
    ::close(stopFds_[1]);
    ::close(releaseFds_[0]);
    ::close(releaseFds_[1]);
}

void ScriptedHttpServer::Release() {
    // The byte stays in the pipe until read, so a release sent before the held reply arrives still
    // counts.
    char c = 'r';
    (void)!::write(releaseFds_[1], &c, 1);
}

void ScriptedHttpServer::Enqueue(Reply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string ScriptedHttpServer::Answer(const std::string& status, const std::string& body,
                                       const std::string& extraHeaders) {
    return "HTTP/1.1 " + status + "\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

bool ScriptedHttpServer::ReadRequest(int fd, std::string& request) {
    size_t headEnd = std::string::npos;
    char buffer[65536];
    for (;;) {
        if (headEnd != std::string::npos &&
            request.size() >= headEnd + 4 + ContentLength(request.substr(0, headEnd + 2))) {
            return true;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFds_[0], POLLIN, 0}};
        ::poll(fds, 2, -1);
        if ((fds[1].revents & POLLIN) != 0) {
            // A stop request wins over any pending data.
            return false;
        }
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            // When the peer closes or recv fails, whatever partial request arrived counts as
            // complete.
            return !request.empty();
        }
        request.append(buffer, static_cast<size_t>(n));
        if (headEnd == std::string::npos) {
            headEnd = request.find("\r\n\r\n");
        }
    }
}

void ScriptedHttpServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFds_[0], POLLIN, 0}};
        ::poll(fds, 2, -1);
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) {
            continue;
        }
        std::string request;
        bool complete = ReadRequest(fd, request);
        // With no reply queued, the default Reply has no bytes, so the connection just closes.
        Reply reply;
        {
            std::lock_guard lock(mutex_);
            // Every request is recorded, including an incomplete one.
            requests_.push_back(request);
            if (!replies_.empty()) {
                reply = std::move(replies_.front());
                replies_.pop_front();
            }
        }
        // A silent reply ends serving altogether: the thread waits only for stop.
        if (complete && reply.silent) {
            pollfd stop{stopFds_[0], POLLIN, 0};
            ::poll(&stop, 1, -1);
            ::close(fd);
            return;
        }
        if (complete && reply.held) {
            pollfd wait[2] = {{releaseFds_[0], POLLIN, 0}, {stopFds_[0], POLLIN, 0}};
            ::poll(wait, 2, -1);
            if ((wait[1].revents & POLLIN) != 0) {
                ::close(fd);
                return;
            }
            // Consumes exactly one release byte, so each Release frees one held reply.
            char c = 0;
            (void)!::read(releaseFds_[0], &c, 1);
        }
        if (complete) {
            SendReply(fd, reply);
        }
        ::close(fd);
    }
}

void ScriptedHttpServer::SendReply(int fd, const Reply& reply) {
    // Trickling sends one byte per step; otherwise the whole reply goes in one piece.
    const size_t piece = reply.trickle.count() > 0 ? 1 : reply.bytes.size();
    size_t sent = 0;
    while (sent < reply.bytes.size()) {
        if (sent > 0 && reply.trickle.count() > 0) {
            pollfd stop{stopFds_[0], POLLIN, 0};
            // The poll acts as a sleep that a stop can cut short.
            if (::poll(&stop, 1, static_cast<int>(reply.trickle.count())) != 0) {
                return;
            }
        }
        const size_t size = std::min(piece, reply.bytes.size() - sent);
        // MSG_NOSIGNAL turns a write to a closed client into an error return instead of SIGPIPE.
        ssize_t n = ::send(fd, reply.bytes.data() + sent, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

}  // namespace quill::testing
