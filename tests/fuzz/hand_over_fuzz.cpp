// Arbitrary bytes as they come on the hand-over socket, in pieces of sizes the first byte
// chooses; every message is decoded, answered and carried out on a recording target.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/hand_over_commands.h"
#include "platform/hand_over_protocol.h"

namespace {

class CountingTarget : public quill::HandOverTarget {
public:
    void QueueFile(const std::string& path) override { bytes_ += path.size(); }
    void ImportUploaders(const std::vector<std::string>& files) override { bytes_ += files.size(); }
    void SelectService(int index) override { bytes_ += static_cast<size_t>(index); }
    void StartPump() override {}
    void BringForward(const std::string& activationToken) override {
        bytes_ += activationToken.size();
    }
    void RunCommand(quill::CommandId id) override { bytes_ += static_cast<size_t>(id); }
    void EditFile(const std::string& path) override { bytes_ += path.size(); }

private:
    size_t bytes_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no first byte to choose the piece size.
    if (size < 1) {
        return 0;
    }
    // The piece size is always 1 to 32 bytes: a first byte of 65 gives 65 % 32 + 1 = 2.
    const size_t piece = data[0] % 32 + 1;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    quill::HandOverDecoder decoder;
    CountingTarget target;
    // A path counts as an existing file when its length leaves 1 when divided by 3, so "abcd"
    // counts and "abc" does not; varied input then reaches both outcomes.
    auto isFile = [](const std::string& path) { return path.size() % 3 == 1; };
    while (!rest.empty()) {
        decoder.Feed(rest.substr(0, piece));
        // The last piece can be shorter than the others, so only the bytes that are left are
        // removed.
        rest.remove_prefix(std::min(piece, rest.size()));
        quill::HandOverMessage message;
        quill::HandOverDecoder::Status status;
        // After each piece, every complete message is taken out; each one is given an encoded
        // answer and then carried out.
        while ((status = decoder.Next(message)) == quill::HandOverDecoder::Status::Message) {
            (void)quill::EncodeHandOverAnswer(quill::HandOverAnswer(message));
            quill::HandleHandOverMessage(message, target, isFile);
        }
        // Once the decoder reports Garbage, no more bytes are fed in.
        if (status == quill::HandOverDecoder::Status::Garbage) {
            break;
        }
    }
    return 0;
}
