// A request whose end cannot be told ends its connection, so that nothing after it is read
// as another request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fixtures/image_host_fixture.h"
#include "raw_client.h"

namespace quill {
namespace {

using testing::RawClient;
using testing::StatusOf;

constexpr const char* kRemoval = "/delete/0123456789abcdef0123456789abcdef";

class RequestLimits : public testing::ImageHostTest {
protected:
    void SetUp() override { StartHost(); }
};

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
