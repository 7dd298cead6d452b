/*
 * Tests the hand-over messages a launching instance sends to a running one. It covers encoding and
 * the streaming HandOverDecoder, the payload helpers, and how HandleHandOverMessage and
 * HandleCommandLine turn a message or arguments into calls on a HandOverTarget. It also covers the
 * answer each message gets and sending over a Unix socket. RecordingTarget logs every call as a
 * short string, so a test can compare the whole sequence of calls at once. Only messages tagged
 * kHandOverTag lead to any call.
 */
#include "app/hand_over_commands.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "fixtures/user_dirs.h"

namespace quill {
namespace {

// Logs each call in order as text. RunCommand logs the command's capture kind as a number, so a
// capture request shows up as "capture N".
struct RecordingTarget : HandOverTarget {
    std::vector<std::string> events;
    void QueueFile(const std::string& path) override { events.push_back("queue " + path); }
    void ImportUploaders(const std::vector<std::string>& files) override {
        for (const std::string& file : files) {
            events.push_back("import " + file);
        }
    }
    void SelectService(int index) override { events.push_back("select " + std::to_string(index)); }
    void StartPump() override { events.push_back("pump"); }
    void BringForward(const std::string& token) override { events.push_back("forward " + token); }
    void RunCommand(CommandId id) override {
        events.push_back("capture " + std::to_string(static_cast<int>(CommandFor(id).capture)));
    }
    void EditFile(const std::string& path) override { events.push_back("edit " + path); }
};

// Counts any path containing .png, .sxcu or .SXCU as an existing file, so the tests need no files
// on disk.
bool AnyFile(const std::string& path) {
    return path.find(".png") != std::string::npos || path.find(".sxcu") != std::string::npos ||
           path.find(".SXCU") != std::string::npos;
}

// Builds a CopyData message whose payload is the UTF-16 text as bytes, with the handled tag unless
// another tag is given.
HandOverMessage CopyData(std::u16string_view text, uint32_t tag = kHandOverTag) {
    return {HandOverKind::CopyData, tag, PayloadBytes(text)};
}

TEST(HandOverProtocolTest, DecodesMessagesSplitAnywhere) {
    const std::string stream =
        EncodeHandOverMessage(CopyData(u"\"/a.png\" imgur")) +
        EncodeHandOverMessage({HandOverKind::BringForward, kHandOverTag, ""});
    HandOverDecoder decoder;
    std::vector<HandOverMessage> got;
    // Feeds one byte at a time and drains after each, so every boundary falls mid-feed. Next must
    // keep partial input and report nothing until a whole message is buffered.
    for (char byte : stream) {
        decoder.Feed(std::string_view(&byte, 1));
        HandOverMessage m;
        while (decoder.Next(m) == HandOverDecoder::Status::Message) {
            got.push_back(m);
        }
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(PayloadText(got[0].payload), u"\"/a.png\" imgur");
    EXPECT_EQ(got[1].kind, HandOverKind::BringForward);
}

TEST(HandOverProtocolTest, ManyMessagesInOnePieceComeOutInOrder) {
    std::string stream;
    for (uint32_t i = 0; i < 50000; ++i) {
        stream += EncodeHandOverMessage({HandOverKind::BringForward, i, ""});
    }
    HandOverDecoder decoder;
    // The first 7 bytes split the first message. The rest arrives in one piece holding all 50000
    // messages, which must come out in order with their tags, followed by NeedMore.
    decoder.Feed(stream.substr(0, 7));
    decoder.Feed(stream.substr(7));
    HandOverMessage m;
    for (uint32_t i = 0; i < 50000; ++i) {
        ASSERT_EQ(decoder.Next(m), HandOverDecoder::Status::Message);
        ASSERT_EQ(m.tag, i);
    }
    EXPECT_EQ(decoder.Next(m), HandOverDecoder::Status::NeedMore);
    // The decoder still accepts new input after it has been drained.
    decoder.Feed(EncodeHandOverMessage(CopyData(u"x")));
    ASSERT_EQ(decoder.Next(m), HandOverDecoder::Status::Message);
    EXPECT_EQ(PayloadText(m.payload), u"x");
}

TEST(HandOverProtocolTest, GarbageAndOversizedPayloadsFailForGood) {
    for (const std::string& bad :
         {std::string("\x07\0\0\0\xFD\x16\x01\0\0\0\0\0", 12),
          EncodeHandOverMessage(CopyData(u"")).substr(0, 8) + std::string("\x01\0\x10\0", 4)}) {
        HandOverDecoder decoder;
        decoder.Feed(bad);
        HandOverMessage m;
        // After bad input the decoder stays failed: a valid message fed later still gives Garbage.
        EXPECT_EQ(decoder.Next(m), HandOverDecoder::Status::Garbage);
        decoder.Feed(EncodeHandOverMessage(CopyData(u"x")));
        EXPECT_EQ(decoder.Next(m), HandOverDecoder::Status::Garbage);
    }
    // A payload exactly kMaxHandOverPayload bytes long is still accepted.
    HandOverDecoder atLimit;
    atLimit.Feed(EncodeHandOverMessage(
        {HandOverKind::CopyData, kHandOverTag, std::string(kMaxHandOverPayload, 'a')}));
    HandOverMessage m;
    EXPECT_EQ(atLimit.Next(m), HandOverDecoder::Status::Message);
}

TEST(HandOverProtocolTest, PayloadTextEndsAtNulOrLastWholeUnit) {
    // Text is read in two-byte units and stops at the first zero unit, so a, b and then a zero
    // unit give "ab". A trailing odd byte is dropped, so three bytes give only "a".
    EXPECT_EQ(PayloadText(std::string("a\0b\0\0\0c\0", 8)), u"ab");
    EXPECT_EQ(PayloadText(std::string("a\0b", 3)), u"a");
}

TEST(HandOverProtocolTest, HandlesTaggedMessagesOnly) {
    RecordingTarget target;
    auto twoAndService = CopyData(u"\"/a.png\" \"/b.png\" imageshack");
    // A tagged CopyData message is answered with 1. It queues both files in order, selects the
    // service word's index (imageshack is 1) and then starts the pump.
    EXPECT_EQ(HandOverAnswer(twoAndService), 1u);
    HandleHandOverMessage(twoAndService, target, AnyFile);
    EXPECT_EQ(target.events,
              (std::vector<std::string>{"queue /a.png", "queue /b.png", "select 1", "pump"}));

    target.events.clear();
    auto otherTag = CopyData(u"\"/a.png\" imgur", 5);
    EXPECT_EQ(HandOverAnswer(otherTag), 0u);
    HandleHandOverMessage(otherTag, target, AnyFile);
    // Neither CopyData nor BringForward with another tag reaches the target.
    HandOverMessage forwardOtherTag{HandOverKind::BringForward, 1, ""};
    HandleHandOverMessage(forwardOtherTag, target, AnyFile);
    EXPECT_TRUE(target.events.empty());

    HandOverMessage forward{HandOverKind::BringForward, kHandOverTag, ""};
    // A tagged BringForward is acted on but answered with 0.
    EXPECT_EQ(HandOverAnswer(forward), 0u);
    HandleHandOverMessage(forward, target, AnyFile);
    EXPECT_EQ(target.events, (std::vector<std::string>{"forward "}));
}

// The launcher's activation token travels with the bring-forward request, so a Wayland
// compositor lets the running instance raise its window; anything but a plain token is
// dropped on either side.
TEST(HandOverProtocolTest, BringForwardCarriesTheActivationToken) {
    const std::string token = "kwin-1234_TIME56.a:b";
    // BringForwardMessage keeps a plain token as the payload but sends an empty one for a token
    // containing a space.
    EXPECT_EQ(BringForwardMessage(token).payload, token);
    EXPECT_EQ(BringForwardMessage("").payload, "");
    EXPECT_EQ(BringForwardMessage("two words").payload, "");

    RecordingTarget target;
    // The receiving side checks the token as well. A newline, non-ASCII bytes, or one byte over
    // kMaxActivationToken each give a bring-forward with an empty token, while a token exactly at
    // the limit passes.
    for (const std::string& payload :
         {token, std::string("bad\ntoken"), std::string("caf\xC3\xA9"),
          std::string(kMaxActivationToken + 1, 'a'), std::string(kMaxActivationToken, 'a')}) {
        HandOverDecoder decoder;
        decoder.Feed(EncodeHandOverMessage({HandOverKind::BringForward, kHandOverTag, payload}));
        HandOverMessage received;
        ASSERT_EQ(decoder.Next(received), HandOverDecoder::Status::Message);
        HandleHandOverMessage(received, target, AnyFile);
    }
    EXPECT_EQ(target.events,
              (std::vector<std::string>{"forward " + token, "forward ", "forward ", "forward ",
                                        "forward " + std::string(kMaxActivationToken, 'a')}));
}

// `quill-uploader --capture WORD` hands the word over; the running instance makes that
// request. Unknown words and other tags change nothing.
TEST(HandOverProtocolTest, CaptureRequestsByWord) {
    RecordingTarget target;
    // The four known lowercase words map in order to capture kinds 1 to 4. Empty, upper-case and
    // unknown words are still answered with 1 but make no call.
    for (const char* word : {"area", "clipboard", "window", "active", "", "AREA", "hotkey"}) {
        const HandOverMessage message{HandOverKind::Capture, kHandOverTag, word};
        EXPECT_EQ(HandOverAnswer(message), 1u);
        HandleHandOverMessage(message, target, AnyFile);
    }
    // A capture with another tag makes no call and is answered with 0.
    HandleHandOverMessage({HandOverKind::Capture, 5, "area"}, target, AnyFile);
    EXPECT_EQ(HandOverAnswer({HandOverKind::Capture, 5, "area"}), 0u);
    EXPECT_EQ(target.events,
              (std::vector<std::string>{"capture 1", "capture 2", "capture 3", "capture 4"}));

    HandOverDecoder decoder;
    decoder.Feed(EncodeHandOverMessage({HandOverKind::Capture, kHandOverTag, "clipboard"}));
    HandOverMessage m;
    ASSERT_EQ(decoder.Next(m), HandOverDecoder::Status::Message);
    EXPECT_EQ(m.kind, HandOverKind::Capture);
    EXPECT_EQ(m.payload, "clipboard");
}

// `quill-uploader --edit FILE...` hands the paths over as they are (spaces, quotes and all);
// the running instance opens each in the editor, in order, whether or not it exists (the
// editor's flow tells about a missing file). Nothing is queued and the pump stays.
TEST(HandOverProtocolTest, EditRequestsOpenEachFileInOrder) {
    // The paths survive encoding and decoding unchanged, including a space and quotes.
    const std::vector<std::string> paths = {"/a b/\"x\".png", "/missing.jpg", "/c.bmp"};
    HandOverDecoder decoder;
    decoder.Feed(EncodeHandOverMessage(EditMessage(paths)));
    HandOverMessage received;
    ASSERT_EQ(decoder.Next(received), HandOverDecoder::Status::Message);
    EXPECT_EQ(HandOverAnswer(received), 1u);
    EXPECT_EQ(EditPathsOf(received), paths);

    RecordingTarget target;
    HandleHandOverMessage(received, target, AnyFile);
    // Another tag makes no call. A tagged payload that starts with a zero byte still gives a
    // single edit of /e.png.
    HandleHandOverMessage({HandOverKind::Edit, 5, "/d.png"}, target, AnyFile);
    HandleHandOverMessage({HandOverKind::Edit, kHandOverTag, std::string("\0/e.png", 7)}, target,
                          AnyFile);
    // HandleEditFiles makes the same edit calls directly from a list of paths.
    HandleEditFiles({"/f.png"}, target);
    EXPECT_EQ(target.events,
              (std::vector<std::string>{"edit /a b/\"x\".png", "edit /missing.jpg", "edit /c.bmp",
                                        "edit /e.png", "edit /f.png"}));
    EXPECT_EQ(HandOverAnswer({HandOverKind::Edit, 5, "/d.png"}), 0u);
}

TEST(HandOverProtocolTest, CommandLineStartsPumpOnlyWithArguments) {
    RecordingTarget target;
    // With no arguments nothing is called. A lone service word selects its index and starts the
    // pump even though no file is queued.
    HandleCommandLine({}, target, AnyFile);
    EXPECT_TRUE(target.events.empty());
    HandleCommandLine({"imageshack"}, target, AnyFile);
    EXPECT_EQ(target.events, (std::vector<std::string>{"select 1", "pump"}));
}

// An uploader file opened from the desktop or handed over is offered for import (the window
// asks first), never queued as a picture.
TEST(HandOverProtocolTest, UploaderFilesAreOfferedForImportNotQueued) {
    RecordingTarget target;
    // Uploader files are offered for import before any picture is queued, whatever their place in
    // the payload, and the pump still starts.
    HandleHandOverMessage(CopyData(u"\"/a.png\" \"/h.sxcu\" \"/H2.SXCU\""), target, AnyFile);
    EXPECT_EQ(target.events, (std::vector<std::string>{"import /h.sxcu", "import /H2.SXCU",
                                                       "queue /a.png", "pump"}));
    target.events.clear();
    HandleCommandLine({"/h.sxcu"}, target, AnyFile);
    EXPECT_EQ(target.events, (std::vector<std::string>{"import /h.sxcu", "pump"}));
}

using HandOverSendTest = testing::UserDirsTest;

TEST_F(HandOverSendTest, SendsAndReadsAnswerOrReportsNoListener) {
    // First, with nothing listening at the socket path, sending fails.
    const std::string path = HandOverSocketPath(dirs_.runtimeDir());
    const HandOverMessage message = CopyData(u"\"/a.png\" imgur");
    EXPECT_FALSE(SendHandOverMessage(path, message, 1000));

    int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    std::string received;
    // This thread plays the running instance: it accepts one connection and decodes reads until a
    // whole message is in. It then records the payload and writes back the encoded answer, which
    // SendHandOverMessage returns as 1.
    std::thread peer([&] {
        int client = ::accept(server, nullptr, nullptr);
        HandOverDecoder decoder;
        HandOverMessage m;
        char buffer[256];
        while (decoder.Next(m) != HandOverDecoder::Status::Message) {
            ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            decoder.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        }
        received = m.payload;
        const std::string answer = EncodeHandOverAnswer(HandOverAnswer(m));
        ::write(client, answer.data(), answer.size());
        ::close(client);
    });
    EXPECT_EQ(SendHandOverMessage(path, message, 5000), 1u);
    peer.join();
    ::close(server);
    EXPECT_EQ(received, message.payload);
}

}  // namespace
}  // namespace quill
