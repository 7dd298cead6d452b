#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// Messages on the hand-over socket. Each is a 12-byte header of three little-endian 32-bit
// numbers (kind, tag, payload length in bytes) and the payload; the answer is one
// little-endian 32-bit number. A hand-over (kind 1) with tag 71421 carries a UTF-16 LE
// payload and is answered 1; any other tag is not processed and answered 0. A
// bring-forward request (kind 2) with tag 71421 raises the window; it is answered 0. Its
// payload, when there is one, is the sender's activation token (the XDG_ACTIVATION_TOKEN
// its launcher gave it), without which a Wayland compositor need not raise the window. A
// capture request (kind 3) with tag 71421 carries the capture's word in ASCII ("area") and
// is answered 1. An edit request (kind 4) with tag 71421 carries the paths of the pictures
// to open in the editor, in UTF-8, each ended by a NUL byte, and is answered 1.
inline constexpr uint32_t kHandOverTag = 71421;
inline constexpr uint32_t kMaxHandOverPayload = 1024 * 1024;

enum class HandOverKind : uint32_t { CopyData = 1, BringForward = 2, Capture = 3, Edit = 4 };

struct HandOverMessage {
    HandOverKind kind = HandOverKind::CopyData;
    uint32_t tag = kHandOverTag;
    std::string payload;  // raw bytes; for CopyData UTF-16 LE
};

// The longest activation token taken; tokens are short printable ASCII strings.
inline constexpr size_t kMaxActivationToken = 4096;

std::string EncodeHandOverMessage(const HandOverMessage& message);

// A bring-forward request carrying `activationToken` (empty: none).
HandOverMessage BringForwardMessage(const std::string& activationToken);
// The activation token of a bring-forward request: its payload when that is printable ASCII
// without spaces and at most kMaxActivationToken long; otherwise empty.
std::string ActivationTokenOf(const HandOverMessage& message);
std::string EncodeHandOverAnswer(uint32_t answer);

// An edit request for `paths`, and the paths of one (its payload's NUL-ended pieces; a last
// piece without its NUL counts too, empty pieces do not).
HandOverMessage EditMessage(const std::vector<std::string>& paths);
std::vector<std::string> EditPathsOf(const HandOverMessage& message);

// The payload's UTF-16 text, ending at the first NUL or at its last whole code unit.
std::u16string PayloadText(const std::string& payload);
std::string PayloadBytes(std::u16string_view text);

// Reads messages from a byte stream. An unknown kind or an over-long payload is garbage:
// the decoder fails for good and the connection should be dropped.
class HandOverDecoder {
public:
    enum class Status { NeedMore, Message, Garbage };
    // Appends bytes received.
    void Feed(std::string_view bytes);
    // Takes the next whole message, if there is one.
    Status Next(HandOverMessage& message);

private:
    std::string buffer_;
    size_t taken_ = 0;  // bytes at the front of buffer_ already handed out as messages
    bool failed_ = false;
};

// The answer a message gets: 1 for a hand-over, a capture or an edit request with the tag,
// else 0.
uint32_t HandOverAnswer(const HandOverMessage& message);

// The sending side, for `--hand-over`: connects to the socket at `path`, sends `message`
// and returns the answer; nothing when no instance listens or it does not answer within
// `timeoutMs`.
std::optional<uint32_t> SendHandOverMessage(const std::string& path, const HandOverMessage& message,
                                            int timeoutMs);

// The socket's path in the runtime folder.
std::string HandOverSocketPath(const std::string& runtimeFolder);

}  // namespace quill
