// The host stores a picture only when the whole announced body arrived and every write
// succeeded; anything else is answered with a plain error and leaves nothing behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "fixtures/child_process.h"
#include "fixtures/image_host_fixture.h"
#include "fixtures/wait.h"
#include "raw_client.h"

namespace quill {
namespace {

using std::chrono::milliseconds;
using testing::ImgurUpload;
using testing::RawClient;
using testing::StatusOf;

// Fixture for uploads that break off, stall, carry a wrong key or cannot be written, checking the
// answer and the pictures folder after each.
class UploadIntegrity : public testing::ImageHostTest {
protected:
    // Counts only regular files in the host's pictures folder; anything else in it is ignored.
    size_t FilesHeld() const {
        size_t n = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(dirs_.dataHome() + "/host/pictures")) {
            n += entry.is_regular_file() ? 1 : 0;
        }
        return n;
    }
    // The form the ImageShack client sends, with the key first and the file part last;
    // the file's bytes are not included.
    static std::string FormHead(const std::string& key, size_t fileBytes, std::string& tail) {
        const std::string b = "--QuillBoundary";
        std::string head = b + "\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\n" + key +
                           "\r\n" + b +
                           "\r\nContent-Disposition: form-data; name=\"fileupload\"; "
                           "filename=\"a.png\"\r\nContent-Type: image/png\r\n\r\n";
        // The tail closes the file part and the form.
        tail = "\r\n" + b + "--\r\n";
        // Content-Length announces head, file bytes and tail in full, though the caller sends only
        // part of the file. In the wrong-key test it announces over 200 MiB.
        return "POST /upload_api.php HTTP/1.0\r\nHost: 127.0.0.1\r\n"
               "Content-Type: multipart/form-data; boundary=QuillBoundary\r\n"
               "Content-Length: " +
               std::to_string(head.size() + fileBytes + tail.size()) + "\r\n\r\n" + head;
    }
};

TEST_F(UploadIntegrity, BodiesThatBreakOffStoreNothing) {
    StartHost();
    struct Case {
        const char* what;
        std::string contentLength;
        size_t sent;
    };
    // Four bodies that must not be stored. The first sends 2000 bytes against 100000 announced,
    // and the others give a length that overflows, a negative one, or none at all.
    const Case cases[] = {
        {"ends early", "100000", 2000},
        {"absurd length", "99999999999999999999999", 2000},
        {"negative length", "-1", 2000},
        {"no length", "", 2000},
    };
    for (const Case& c : cases) {
        RawClient client(port_);
        ASSERT_TRUE(client.connected());
        client.Send(ImgurUpload("k", c.contentLength, Png(c.sent)));
        // Half-closing shows the host the body has ended before the announced length.
        client.HalfClose();
        const std::string answer = client.ReadAll();
        EXPECT_GE(StatusOf(answer), 400) << c.what << ":\n" << answer;
        // No "<links>" in the answer means no success body was sent.
        EXPECT_THAT(answer, ::testing::Not(::testing::HasSubstr("<links>"))) << c.what;
    }
    EXPECT_EQ(FilesHeld(), 0u);
}

TEST_F(UploadIntegrity, ClientThatGoesSilentGetsAPlainError) {
    imagehost::HostConfig config;
    // Only 2000 of 100000 announced bytes are sent and the connection is left open, so after 500
    // ms of silence the host must answer on its own.
    config.connections.readIdle = milliseconds(500);
    StartHost(config);
    RawClient client(port_);
    client.Send(ImgurUpload("k", "100000", Png(2000)));
    const std::string answer = client.ReadAll();
    EXPECT_GE(StatusOf(answer), 400) << answer;
    EXPECT_THAT(answer, ::testing::Not(::testing::HasSubstr("<links>")));
    EXPECT_EQ(FilesHeld(), 0u);
}

TEST_F(UploadIntegrity, ClientThatHalfClosesAfterSendingGetsItsLinks) {
    StartHost();
    const std::string picture = Png(5000);
    RawClient client(port_);
    client.Send(ImgurUpload("k", std::to_string(picture.size()), picture));
    client.HalfClose();
    const std::string answer = client.ReadAll();
    EXPECT_EQ(StatusOf(answer), 200) << answer;
    EXPECT_THAT(answer, ::testing::HasSubstr("<original>http://127.0.0.1"));
    EXPECT_EQ(FilesHeld(), 1u);
}

TEST_F(UploadIntegrity, FormWithAWrongKeyIsRefusedBeforeItsFile) {
    imagehost::HostConfig config;
    config.keys = {"goodkey"};
    StartHost(config);
    std::string tail;
    RawClient client(port_);
    // The key part comes before the file, so the host can refuse after reading the key.
    client.Send(FormHead("wrong", 200u << 20, tail) + Png(65536));
    // The client keeps sending; the refusal must not wait for the 200 MB.
    std::string answer;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Keeps sending 4 KiB at a time until an answer arrives, the server closes, or 15 seconds
    // pass.
    while (StatusOf(answer) == 0 && !client.ClosedByServer() &&
           std::chrono::steady_clock::now() < until) {
        client.Send(std::string(4096, 'x'));
        answer += client.ReadAvailable(milliseconds(200));
    }
    EXPECT_EQ(StatusOf(answer), 403) << answer;
    EXPECT_EQ(FilesHeld(), 0u);
}

TEST_F(UploadIntegrity, FailedWritesStoreNothing) {
    // The host may write files of at most 1 MiB: a 2 MiB picture cannot be written whole.
    const std::string data = dirs_.dataHome() + "/limited";
    // prlimit caps each file the host writes at 1 MiB. trap '' XFSZ ignores SIGXFSZ, which the
    // exec'd host inherits, so an oversize write fails with an error instead of killing the
    // process. "sh" becomes $0 and the host command line becomes "$@".
    testing::ChildProcess host("/bin/sh",
                               {"-c", "trap '' XFSZ; exec prlimit --fsize=1048576 \"$@\"", "sh",
                                QUILL_IMAGEHOST_PATH, "--listen", "127.0.0.1:0", "--data", data});
    ASSERT_TRUE(testing::WaitUntil([&] { return host.Output().find('\n') != std::string::npos; }))
        << host.Errors();
    // The port is read from after the last colon of the host's first output line.
    const int port = std::stoi(host.Output().substr(host.Output().rfind(':') + 1));

    const std::string big = Png(2u << 20);
    RawClient client(port);
    client.Send(ImgurUpload("k", std::to_string(big.size()), big));
    const std::string answer = client.ReadAll();
    // The failed write must give a server error, not a 2xx or 4xx.
    EXPECT_GE(StatusOf(answer), 500) << answer;
    EXPECT_THAT(answer, ::testing::Not(::testing::HasSubstr("<links>")));

    // A small upload afterwards must still succeed, and the only file left must be its own
    // full-size file, not a partial 1 MiB file of the big picture.
    const std::string small = Png(1000);
    RawClient next(port);
    next.Send(ImgurUpload("k", std::to_string(small.size()), small));
    EXPECT_EQ(StatusOf(next.ReadAll()), 200);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data + "/pictures")) {
        EXPECT_EQ(entry.file_size(), small.size()) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace quill
