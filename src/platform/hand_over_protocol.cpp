/*
 * Packs and unpacks hand-over messages and answers, builds and reads the bring-forward and edit
 * payloads, converts UTF-16 LE text, and sends one message as a client. All numbers go through
 * PutU32 and GetU32, least significant byte first. HandOverDecoder keeps received bytes in one
 * buffer with an offset of what Next already handed out, so Feed and Next may alternate freely.
 * SendHandOverMessage connects, writes the whole encoding with SendAll, then reads exactly four
 * answer bytes.
 */
#include "platform/hand_over_protocol.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/unique_fd.h"

namespace quill {

namespace {
// Kind, tag and payload length, four bytes each.
constexpr size_t kHeaderBytes = 12;

// Example: 258 appends the bytes 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// The caller must have at least four bytes from `at`; Next checks the header size first, and
// SendHandOverMessage reads only after four bytes arrived.
uint32_t GetU32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        // The cast to unsigned char keeps a byte above 0x7F from sign-extending into the upper
        // bits.
        v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return v;
}

// send may take only part of the bytes, so it loops; MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE, EINTR retries, and zero or any other error gives false.
bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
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
}  // namespace

// The tag is written as given, not forced to kHandOverTag, and the length counts payload bytes.
std::string EncodeHandOverMessage(const HandOverMessage& message) {
    std::string out;
    PutU32(out, static_cast<uint32_t>(message.kind));
    PutU32(out, message.tag);
    PutU32(out, static_cast<uint32_t>(message.payload.size()));
    return out + message.payload;
}

// The token is filtered through ActivationTokenOf, so an unacceptable one is sent as an empty
// payload rather than refused.
HandOverMessage BringForwardMessage(const std::string& activationToken) {
    HandOverMessage message{HandOverKind::BringForward, kHandOverTag, activationToken};
    message.payload = ActivationTokenOf(message);
    return message;
}

std::string ActivationTokenOf(const HandOverMessage& message) {
    const std::string& token = message.payload;
    if (message.kind != HandOverKind::BringForward || token.size() > kMaxActivationToken) {
        return {};
    }
    for (char c : token) {
        // Rejects spaces, control characters, DEL and every byte above 0x7F, whether char is
        // signed or not.
        if (c <= ' ' || c > '~') {
            return {};
        }
    }
    return token;
}

std::string EncodeHandOverAnswer(uint32_t answer) {
    std::string out;
    PutU32(out, answer);
    return out;
}

// A trailing odd byte is dropped by the loop bound; example: "A\0B\0" gives u"AB", and
// "A\0\0\0B\0" gives u"A".
std::u16string PayloadText(const std::string& payload) {
    std::u16string text;
    for (size_t i = 0; i + 1 < payload.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(payload[i]) |
                                                static_cast<unsigned char>(payload[i + 1]) << 8);
        if (unit == u'\0') {
            break;
        }
        text += unit;
    }
    return text;
}

// Writes each unit low byte first and adds no terminating NUL.
std::string PayloadBytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// After garbage, fed bytes are dropped.
void HandOverDecoder::Feed(std::string_view bytes) {
    if (failed_) {
        return;
    }
    // Taken messages are dropped from the front only now and then, so that many small
    // messages in one piece cost no more than their bytes.
    if (taken_ > 0 && taken_ >= buffer_.size() / 2) {
        // Compacts only once at least half the buffer is consumed, keeping erasure cost
        // proportional to the bytes fed.
        buffer_.erase(0, taken_);
        taken_ = 0;
    }
    buffer_.append(bytes);
}

// `message` is written only when Message is returned.
HandOverDecoder::Status HandOverDecoder::Next(HandOverMessage& message) {
    if (failed_) {
        return Status::Garbage;
    }
    const std::string_view rest = std::string_view(buffer_).substr(taken_);
    if (rest.size() < kHeaderBytes) {
        return Status::NeedMore;
    }
    // Kind and length are judged from the header alone, before the payload arrives; the tag is not
    // checked here.
    const uint32_t kind = GetU32(rest, 0);
    const uint32_t length = GetU32(rest, 8);
    if ((kind != static_cast<uint32_t>(HandOverKind::CopyData) &&
         kind != static_cast<uint32_t>(HandOverKind::BringForward) &&
         kind != static_cast<uint32_t>(HandOverKind::Capture) &&
         kind != static_cast<uint32_t>(HandOverKind::Edit)) ||
        length > kMaxHandOverPayload) {
        // failed_ sticks: every later Next gives Garbage and Feed ignores its bytes.
        failed_ = true;
        buffer_.clear();
        taken_ = 0;
        return Status::Garbage;
    }
    // Example: a length of 5 needs 17 bytes past taken_.
    if (rest.size() < kHeaderBytes + length) {
        return Status::NeedMore;
    }
    message.kind = static_cast<HandOverKind>(kind);
    message.tag = GetU32(rest, 4);
    message.payload = std::string(rest.substr(kHeaderBytes, length));
    // The bytes stay in the buffer until a later Feed compacts it.
    taken_ += kHeaderBytes + length;
    return Status::Message;
}

// An empty list gives an empty payload; an empty path adds a lone NUL that EditPathsOf skips.
HandOverMessage EditMessage(const std::vector<std::string>& paths) {
    HandOverMessage message{HandOverKind::Edit, kHandOverTag, {}};
    for (const std::string& path : paths) {
        message.payload += path;
        message.payload += '\0';
    }
    return message;
}

std::vector<std::string> EditPathsOf(const HandOverMessage& message) {
    std::vector<std::string> paths;
    std::string_view rest = message.payload;
    while (!rest.empty()) {
        // find gives npos when no NUL is left; min turns that into the rest's size, so an unended
        // last piece is taken. Example: "a\0\0b" gives "a" and "b".
        const size_t end = std::min(rest.find('\0'), rest.size());
        if (end > 0) {
            paths.emplace_back(rest.substr(0, end));
        }
        // The min keeps remove_prefix from exceeding the size when no NUL ended the piece.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return paths;
}

// A bring-forward request is answered 0 whatever its tag.
uint32_t HandOverAnswer(const HandOverMessage& message) {
    return (message.kind == HandOverKind::CopyData || message.kind == HandOverKind::Capture ||
            message.kind == HandOverKind::Edit) &&
                   message.tag == kHandOverTag
               ? 1
               : 0;
}

// Nothing when the path is too long, the socket cannot be made, connecting or sending fails, or
// fewer than four answer bytes arrive.
std::optional<uint32_t> SendHandOverMessage(const std::string& path, const HandOverMessage& message,
                                            int timeoutMs) {
    sockaddr_un address{};
    // sun_path needs room for the path and the NUL copied after it.
    if (path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return std::nullopt;
    }
    // Example: 2500 ms becomes 2 seconds and 500000 microseconds; a send or recv that exceeds it
    // fails and gives nothing.
    timeval timeout{timeoutMs / 1000, static_cast<suseconds_t>(timeoutMs % 1000) * 1000};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !SendAll(socket.get(), EncodeHandOverMessage(message))) {
        return std::nullopt;
    }
    std::string answer;
    char buffer[4];
    // Asks only for the bytes still missing, so nothing past the answer is read.
    while (answer.size() < 4) {
        ssize_t n = ::recv(socket.get(), buffer, 4 - answer.size(), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return std::nullopt;
        }
        answer.append(buffer, static_cast<size_t>(n));
    }
    return GetU32(answer, 0);
}

std::string HandOverSocketPath(const std::string& runtimeFolder) {
    return runtimeFolder + "/QuilletUploader.sock";
}

}  // namespace quill
