#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quill::testing {

namespace {
using Clock = std::chrono::steady_clock;
}

RawClient::RawClient(int port, const std::string& localAddress) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, localAddress.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawClient::~RawClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RawClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void RawClient::HalfClose() {
    ::shutdown(fd_, SHUT_WR);
}

std::string RawClient::ReadAll(std::chrono::milliseconds deadline) {
    std::string out = std::exchange(unread_, std::string());
    const auto until = Clock::now() + deadline;
    while (!ended_ && Clock::now() < until) {
        out += ReadAvailable(std::chrono::milliseconds(50));
    }
    return out;
}

std::string RawClient::ReadAvailable(std::chrono::milliseconds wait) {
    std::string out = std::move(unread_);
    unread_.clear();
    pollfd p{fd_, POLLIN, 0};
    if (ended_ || ::poll(&p, 1, static_cast<int>(wait.count())) <= 0) {
        return out;
    }
    char buffer[65536];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
        out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        ended_ = true;
    }
    return out;
}

bool RawClient::ClosedByServer() {
    unread_ = ReadAvailable(std::chrono::milliseconds(0));
    return ended_;
}

std::string ImgurUpload(const std::string& key, const std::string& contentLength,
                        std::string_view body, bool http11) {
    std::string request = "POST /2/upload.xml?key=" + key + "&type=file&name=a.png HTTP/1." +
                          (http11 ? "1" : "0") + "\r\nHost: 127.0.0.1\r\n";
    if (!contentLength.empty()) {
        request += "Content-Length: " + contentLength + "\r\n";
    }
    return request + "\r\n" + std::string(body);
}

int StatusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) {
        return 0;
    }
    return std::stoi(answer.substr(9, 3));
}

}  // namespace quill::testing
