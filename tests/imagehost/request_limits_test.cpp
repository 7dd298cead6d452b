// What one request may make the host read and hold: a body up to the limit (chunked ones
// too), a form with a few small fields; a request whose end cannot be told ends its
// connection, so that nothing after it is read as another request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "fixtures/image_host_fixture.h"
#include "raw_client.h"

namespace quill {
namespace {

using std::chrono::milliseconds;
using testing::RawClient;
using testing::StatusOf;

constexpr const char* kRemoval = "/delete/0123456789abcdef0123456789abcdef";

std::string Chunk(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

std::string Field(const std::string& name, const std::string& value) {
    std::string field = "--B\r\nContent-Disposition: form-data; name=\"";
    field += name;
    field += "\"\r\n\r\n";
    field += value;
    field += "\r\n";
    return field;
}

// `count` fields named <first>, <first + 1>, ... holding `size` bytes each.
std::string Fields(size_t first, size_t count, size_t size) {
    std::string fields;
    for (size_t i = first; i < first + count; ++i) {
        fields += Field(std::to_string(i), std::string(size, 'v'));
    }
    return fields;
}

std::string FormHead(const std::string& framing, const std::string& extra = "") {
    return "POST /upload_api.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: multipart/form-data; boundary=B\r\n" +
           framing + "\r\n" + extra + "\r\n";
}

class RequestLimits : public testing::ImageHostTest {
protected:
    void SetUp() override {
        imagehost::HostConfig config;
        config.keys = {"goodkey"};
        config.maxPictureBytes = 1 << 20;
        StartHost(config);
    }
};

TEST_F(RequestLimits, ChunkedBodiesPastTheLimitAreRefusedBeforeTheyEnd) {
    const std::string chunked = "Transfer-Encoding: chunked";
    struct Case {
        const char* what;
        std::string head;
        // The i-th piece of a body that goes on far past the limit (64 MiB in all).
        std::function<std::string(size_t)> piece;
        int status;
    };
    const Case cases[] = {
        {"a picture",
         "POST /2/upload.xml?key=goodkey HTTP/1.1\r\nHost: 127.0.0.1\r\n" + chunked + "\r\n\r\n",
         [](size_t i) { return i == 0 ? Png(16384) : std::string(16384, 'p'); }, 413},
        {"form fields without a key", FormHead(chunked),
         [](size_t i) { return Fields(i * 4, 4, 4000); }, 413},
        {"text before the form's first part", FormHead(chunked),
         [](size_t) { return std::string(16384, 'x'); }, 413},
        {"a form under a wrong key header", FormHead(chunked, "X-Api-Key: wrong"),
         [](size_t i) { return Fields(i * 4, 4, 4000); }, 403},
        {"a removal with a body",
         std::string("POST ") + kRemoval + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + chunked +
             "\r\n\r\n",
         [](size_t) { return std::string(16384, 'x'); }, 413},
    };
    constexpr size_t kPieces = 4096;
    for (const Case& c : cases) {
        RawClient client(port_);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.Send(c.head));
        // Sends until the host answers or closes; the answer must not wait for the end.
        std::string answer;
        size_t sent = 0;
        while (sent < kPieces && StatusOf(answer) == 0 && client.Send(Chunk(c.piece(sent)))) {
            ++sent;
            answer += client.ReadAvailable(milliseconds(0));
        }
        answer += client.ReadAll();
        EXPECT_EQ(StatusOf(answer), c.status) << c.what << ":\n" << answer;
        EXPECT_LT(sent, kPieces) << c.what;
        EXPECT_THAT(answer, ::testing::HasSubstr("Connection: close")) << c.what;
        EXPECT_TRUE(client.ClosedByServer()) << c.what;
    }
}

TEST_F(RequestLimits, FormsAreHeldToAFewSmallFields) {
    const struct {
        const char* what;
        std::string fields;
        int status;
    } cases[] = {
        {"many small fields", Field("key", "goodkey") + Fields(0, 100, 1), 413},
        {"a few large fields", Field("key", "goodkey") + Fields(0, 20, 4000), 413},
        {"the fields a client sends",
         Field("key", "goodkey") + Field("optsize", "resample") + Field("rembar", "1") +
             "--B\r\nContent-Disposition: form-data; name=\"fileupload\"; "
             "filename=\"a.png\"\r\nContent-Type: image/png\r\n\r\n" +
             Png(100) + "\r\n",
         200},
    };
    for (const auto& c : cases) {
        const std::string body = c.fields + "--B--\r\n";
        RawClient client(port_);
        ASSERT_TRUE(client.connected());
        client.Send(FormHead("Content-Length: " + std::to_string(body.size())) + body);
        client.HalfClose();
        const std::string answer = client.ReadAll();
        EXPECT_EQ(StatusOf(answer), c.status) << c.what << ":\n" << answer;
    }
}

TEST_F(RequestLimits, ARequestWhoseEndCannotBeToldEndsItsConnection) {
    const std::string removal =
        std::string("POST ") + kRemoval + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"no request line", "GARBAGE\r\n\r\n", 400},
        {"a length that is no number", removal + "Content-Length: 5x\r\n\r\n5x", 400},
        {"two lengths", removal + "Content-Length: 0\r\nContent-Length: 5\r\n\r\nhello", 400},
        {"chunked and a length",
         removal + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n", 400},
        {"a coding other than chunked", removal + "Transfer-Encoding: gzip\r\n\r\n", 501},
    };
    for (const auto& c : cases) {
        RawClient client(port_);
        ASSERT_TRUE(client.connected());
        // What follows must not be taken for a request of its own.
        client.Send(c.request + "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const std::string answer = client.ReadAll();
        EXPECT_EQ(StatusOf(answer), c.status) << c.what << ":\n" << answer;
        EXPECT_THAT(answer, ::testing::HasSubstr("Connection: close")) << c.what;
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << c.what << ":\n" << answer;
        EXPECT_TRUE(client.ClosedByServer()) << c.what;
    }
}

}  // namespace
}  // namespace quill
