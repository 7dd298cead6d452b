#include "imagehost/guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "support/text_search.h"

namespace quill::imagehost {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Set on the accepting thread while it turns away a connection the queue has no room for.
thread_local bool tRefusing = false;

void Refuse(int fd) {
    static constexpr char kBusy[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)::send(fd, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    // What the request already sent is read, so that closing sends an end rather than a
    // reset that could overtake the answer.
    char discard[4096];
    while (::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0) {
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

// The address text and port of one end of a socket; "" and -1 when unknown.
void AddressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    ip.clear();
    port = -1;
    if ((peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length)) != 0) {
        return;
    }
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// A fixed set of workers with a bounded queue; a connection that finds the queue full is
// refused at once on the accepting thread.
class Workers : public httplib::TaskQueue {
public:
    Workers(size_t threads, size_t maxQueued) : maxQueued_(maxQueued) {
        for (size_t i = 0; i < std::max<size_t>(threads, 1); ++i) {
            threads_.emplace_back([this] { Work(); });
        }
    }
    ~Workers() override = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void enqueue(std::function<void()> job) override {
        std::unique_lock lock(mutex_);
        if (jobs_.size() >= maxQueued_) {
            lock.unlock();
            tRefusing = true;
            job();
            tRefusing = false;
            return;
        }
        jobs_.push_back(std::move(job));
        lock.unlock();
        ready_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_) {
            t.join();
        }
    }

private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) {
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace

// A connection's socket with the deadlines of ConnectionRules. Reads are buffered (httplib
// reads header lines byte by byte); a write sends everything or fails.
class GuardedServer::SocketStream : public httplib::Stream {
public:
    SocketStream(int fd, const ConnectionRules& rules, const std::atomic<socket_t>& listening)
        : fd_(fd), rules_(rules), listening_(listening) {}

    void StartHeaders() {
        inBody_ = false;
        phaseStart_ = Clock::now();
        phaseBytes_ = 0;
    }
    void StartBody(uint64_t limit) {
        inBody_ = true;
        phaseStart_ = Clock::now();
        phaseBytes_ = 0;
        bodyLimit_ = limit;
        pastLimit_ = false;
    }
    void LimitBody(uint64_t limit) { bodyLimit_ = limit; }
    // The body being read went past its limit; nothing beyond it was read.
    bool pastLimit() const { return pastLimit_; }
    // The request side ended (end of stream, silence, a deadline) or an answer could not
    // be sent.
    bool broken() const { return readEnded_ || writeFailed_; }

    // After an answer that leaves part of the request unread: the answer goes out with the
    // end of the stream, and what the client still sends is read and dropped for a moment,
    // so that closing does not reset the connection before the client has read the answer.
    void Linger() {
        ::shutdown(fd_, SHUT_WR);
        const auto until = Clock::now() + milliseconds(2000);
        char discard[16384];
        while (WaitFor(POLLIN, until) > 0 && Receive(discard, sizeof discard) > 0) {
        }
    }

    bool is_readable() const override {
        return off_ < len_ || WaitFor(POLLIN, Clock::now() + rules_.readIdle) > 0;
    }
    bool is_writable() const override {
        return !writeFailed_ && WaitFor(POLLOUT, Clock::now() + rules_.writeIdle) > 0;
    }

    ssize_t read(char* ptr, size_t size) override {
        if (readEnded_) {
            return -1;
        }
        if (off_ == len_) {
            const auto deadline = PhaseDeadline();
            if (Clock::now() >= deadline ||
                WaitFor(POLLIN, std::min(deadline, Clock::now() + rules_.readIdle)) <= 0) {
                readEnded_ = true;
                return -1;
            }
            const ssize_t n = Receive(buffer_, sizeof buffer_);
            if (n <= 0) {
                readEnded_ = true;
                return n;
            }
            off_ = 0;
            len_ = static_cast<size_t>(n);
        }
        size_t n = std::min(size, len_ - off_);
        if (!inBody_ && phaseBytes_ + n > rules_.maxHeaderBytes) {
            readEnded_ = true;
            return -1;
        }
        if (inBody_ && phaseBytes_ + n > bodyLimit_) {
            if (phaseBytes_ >= bodyLimit_) {
                pastLimit_ = true;
                return -1;
            }
            n = static_cast<size_t>(bodyLimit_ - phaseBytes_);
        }
        std::memcpy(ptr, buffer_ + off_, n);
        off_ += n;
        phaseBytes_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        size_t done = 0;
        while (done < size) {
            if (writeFailed_ || WaitFor(POLLOUT, Clock::now() + rules_.writeIdle) <= 0) {
                writeFailed_ = true;
                return -1;
            }
            const ssize_t n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
                continue;
            }
            if (n <= 0) {
                writeFailed_ = true;
                return -1;
            }
            done += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        AddressOf(fd_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        AddressOf(fd_, false, ip, port);
    }
    socket_t socket() const override { return fd_; }

private:
    // Headers must be complete within their deadline; a body may start slowly but must
    // then arrive at the minimum average rate.
    Clock::time_point PhaseDeadline() const {
        if (!inBody_) {
            return phaseStart_ + rules_.headerDeadline;
        }
        const uint64_t rate = std::max<uint64_t>(rules_.minBodyBytesPerSecond, 1);
        return phaseStart_ + rules_.bodyGrace + milliseconds(phaseBytes_ / rate * 1000);
    }

    // Polls in short slices so that a stopping server is noticed; > 0 when ready.
    int WaitFor(short events, Clock::time_point until) const {
        for (;;) {
            const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
            if (left.count() <= 0 || listening_ == INVALID_SOCKET) {
                return 0;
            }
            pollfd p{fd_, events, 0};
            const int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 100)));
            if (r != 0 && !(r < 0 && errno == EINTR)) {
                return r;
            }
        }
    }

    ssize_t Receive(char* into, size_t size) {
        ssize_t n;
        do {
            n = ::recv(fd_, into, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    int fd_;
    const ConnectionRules& rules_;
    const std::atomic<socket_t>& listening_;
    char buffer_[16384];
    size_t off_ = 0;
    size_t len_ = 0;
    bool inBody_ = false;
    uint64_t bodyLimit_ = 0;
    bool pastLimit_ = false;
    bool readEnded_ = false;
    bool writeFailed_ = false;
    Clock::time_point phaseStart_ = Clock::now();
    uint64_t phaseBytes_ = 0;
};

namespace {

// The connection of the request being served, for its handlers.
struct ConnectionState {
    httplib::Stream* socket = nullptr;  // a GuardedServer::SocketStream; none for ServeStream
    bool closeAfterAnswer = false;
    bool headersRead = false;  // the current request's line and headers parsed
    bool lastRequest = false;  // httplib closes after this answer anyway
    std::chrono::steady_clock::time_point requestStart = std::chrono::steady_clock::now();
};
thread_local ConnectionState* tState = nullptr;

// The status for a request whose body's end cannot be told for certain; 0 when it can.
// httplib would take a length that is not a number for 0 and the first of two lengths, and
// prefer chunked coding over a length: the rest would be read as the next request.
int FramingError(const httplib::Request& req) {
    const size_t codings = req.get_header_value_count("Transfer-Encoding");
    const size_t lengths = req.get_header_value_count("Content-Length");
    if (codings > 0) {
        if (codings > 1 || lengths > 0) {
            return 400;
        }
        return AsciiLower(req.get_header_value("Transfer-Encoding")) == "chunked" ? 0 : 501;
    }
    if (lengths == 0) {
        return 0;
    }
    const std::string text = req.get_header_value("Content-Length");
    long long length = 0;
    const bool number = !text.empty() &&
                        text.find_first_not_of("0123456789") == std::string::npos &&
                        ParseWholeInt64(text, length);
    return lengths == 1 && number ? 0 : 400;
}

}  // namespace

GuardedServer::GuardedServer(ConnectionRules rules) : rules_(rules) {
    new_task_queue = [this] { return new Workers(rules_.workers, rules_.maxQueued); };
    set_read_timeout(std::chrono::duration_cast<std::chrono::seconds>(rules_.readIdle));
    set_write_timeout(std::chrono::duration_cast<std::chrono::seconds>(rules_.writeIdle));
    set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const int status = FramingError(req);
        if (status == 0) {
            return HandlerResponse::Unhandled;
        }
        res.status = status;
        res.set_content("The request's length cannot be told\n", "text/plain");
        CloseAfterAnswer();
        return HandlerResponse::Handled;
    });
    // Every error answer passes here before it is written.
    set_error_handler(HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        ConnectionState* state = tState;
        if (state == nullptr) {
            return HandlerResponse::Unhandled;
        }
        if (BodyPastLimit()) {
            res.status = 413;
            state->closeAfterAnswer = true;
        }
        // A request httplib could not parse: where it ends is unknown.
        if (!state->headersRead) {
            state->closeAfterAnswer = true;
        }
        // httplib says so itself for a last request or one that asked for it.
        if (state->closeAfterAnswer && !state->lastRequest &&
            req.get_header_value("Connection") != "close") {
            res.set_header("Connection", "close");
        }
        return HandlerResponse::Unhandled;
    }));
}

GuardedServer::~GuardedServer() = default;

int GuardedServer::BindWithBacklog(const std::string& host, int port) {
    if (port == 0) {
        port = bind_to_any_port(host);
    } else if (!bind_to_port(host, port)) {
        port = -1;
    }
    // httplib listens with a backlog of 5: a burst of clients would see their connections
    // dropped and retried seconds later. Listening again on the socket deepens the queue.
    if (port > 0 && ::listen(svr_sock_, static_cast<int>(rules_.maxQueued)) != 0) {
        port = -1;
    }
    return port;
}

std::chrono::steady_clock::time_point GuardedServer::RequestStart() {
    return tState != nullptr ? tState->requestStart : std::chrono::steady_clock::now();
}

void GuardedServer::CloseAfterAnswer() {
    if (tState != nullptr) {
        tState->closeAfterAnswer = true;
    }
}

void GuardedServer::AllowBody(uint64_t bytes) {
    if (tState != nullptr && tState->socket != nullptr) {
        static_cast<SocketStream*>(tState->socket)->LimitBody(bytes);
    }
}

bool GuardedServer::BodyPastLimit() {
    return tState != nullptr && tState->socket != nullptr &&
           static_cast<SocketStream*>(tState->socket)->pastLimit();
}

bool GuardedServer::ServeRequests(httplib::Stream& stream, SocketStream* socket) {
    ConnectionState state;
    state.socket = socket;
    tState = &state;
    struct Reset {
        ~Reset() { tState = nullptr; }
    } reset;
    for (size_t left = std::max<size_t>(keep_alive_max_count_, 1); left > 0; --left) {
        if (socket != nullptr) {
            if (svr_sock_ == INVALID_SOCKET) {
                break;
            }
            socket->StartHeaders();
        }
        bool closed = false;
        state.requestStart = std::chrono::steady_clock::now();
        state.headersRead = false;
        state.lastRequest = left == 1;
        const bool ok = process_request(stream, left == 1, closed, [&](httplib::Request&) {
            // The request's headers are in: its time starts now, not while the connection
            // waited idle for it.
            state.requestStart = std::chrono::steady_clock::now();
            state.headersRead = true;
            if (socket != nullptr) {
                socket->StartBody(rules_.maxBodyBytes);
            }
        });
        if (!ok || closed || state.closeAfterAnswer) {
            break;
        }
    }
    return state.closeAfterAnswer;
}

void GuardedServer::ServeStream(httplib::Stream& stream) {
    ServeRequests(stream, nullptr);
}

bool GuardedServer::Admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    size_t& count = perAddress_[address];
    if (count >= rules_.maxPerAddress) {
        if (count == 0) {
            perAddress_.erase(address);
        }
        return false;
    }
    ++count;
    return true;
}

void GuardedServer::Leave(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --it->second == 0) {
        perAddress_.erase(it);
    }
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    std::string address;
    int port = 0;
    AddressOf(sock, true, address, port);
    if (tRefusing || !Admit(address)) {
        Refuse(sock);
        return false;
    }
    struct Close {
        GuardedServer* server;
        const std::string& address;
        int fd;
        ~Close() {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
            server->Leave(address);
        }
    } close{this, address, sock};
    SocketStream stream(sock, rules_, svr_sock_);
    if (ServeRequests(stream, &stream) && !stream.broken()) {
        stream.Linger();
    }
    return true;
}

}  // namespace quill::imagehost
