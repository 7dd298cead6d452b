// Clients that send their request slowly, or hold many connections, cannot keep the host
// from answering everyone else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "fixtures/image_host_fixture.h"
#include "fixtures/wait.h"
#include "raw_client.h"

namespace quill {
namespace {

using std::chrono::milliseconds;
using testing::RawClient;
using testing::StatusOf;
using Clock = std::chrono::steady_clock;

constexpr const char* kVersionCheck =
    "GET /apps/versioncheck.php?app=QuilletUploader HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";

class SlowClients : public testing::ImageHostTest {
protected:
    // Connections from their own loopback addresses that have sent a request line and
    // keep adding a header line now and then, never ending their headers.
    void StartSlowClients(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            slow_.push_back(std::make_unique<RawClient>(port_, "127.0.0." + std::to_string(2 + i)));
            ASSERT_TRUE(slow_.back()->connected());
            slow_.back()->Send("POST /2/upload.xml?key=k HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        }
    }
    void Drip() {
        for (auto& client : slow_) {
            client->Send("X-Slow: 1\r\n");
        }
    }
    std::vector<std::unique_ptr<RawClient>> slow_;
};

TEST_F(SlowClients, DozenSlowClientsDoNotStopAnHonestOne) {
    StartHost();
    StartSlowClients(12);
    RawClient honest(port_);
    honest.Send(kVersionCheck);
    std::string answer;
    const auto until = Clock::now() + std::chrono::seconds(15);
    while (!honest.ClosedByServer() && Clock::now() < until) {
        Drip();
        answer += honest.ReadAvailable(milliseconds(300));
    }
    EXPECT_EQ(StatusOf(answer), 200) << answer;
}

TEST_F(SlowClients, HeadersMustArriveWithinTheirDeadline) {
    imagehost::HostConfig config;
    config.connections.headerDeadline = milliseconds(1500);
    StartHost(config);
    StartSlowClients(1);
    bool closed = false;
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!(closed = slow_.front()->ClosedByServer()) && Clock::now() < until) {
        Drip();
        slow_.front()->ReadAvailable(milliseconds(300));
    }
    EXPECT_TRUE(closed);
}

TEST_F(SlowClients, OneAddressGetsOnlyAFewConnections) {
    StartHost();
    // Nine connections from one address that never end their request: one is turned away.
    std::vector<std::unique_ptr<RawClient>> clients;
    std::vector<std::string> answers(9);
    for (int i = 0; i < 9; ++i) {
        clients.push_back(std::make_unique<RawClient>(port_, "127.0.0.9"));
        clients.back()->Send("GET / HTTP/1.1\r\n");
    }
    size_t closed = 0;
    ASSERT_TRUE(testing::WaitUntil([&] {
        closed = 0;
        for (size_t i = 0; i < clients.size(); ++i) {
            answers[i] += clients[i]->ReadAvailable(milliseconds(0));
            closed += clients[i]->ClosedByServer() ? 1 : 0;
        }
        return closed > 0;
    }));
    EXPECT_EQ(closed, 1u);
    EXPECT_EQ(std::count_if(answers.begin(), answers.end(),
                            [](const std::string& a) { return StatusOf(a) == 503; }),
              1);

    RawClient other(port_, "127.0.0.10");
    other.Send(kVersionCheck);
    EXPECT_EQ(StatusOf(other.ReadAll()), 200);
}

}  // namespace
}  // namespace quill
