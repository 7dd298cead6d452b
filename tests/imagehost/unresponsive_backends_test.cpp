// A database or a bucket that stops answering costs the host answers about readiness, not
// its workers: every wait on them is bounded, so /readyz says 503 and /healthz goes on
// answering.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "backend_servers.h"
#include "fixtures/child_process.h"
#include "fixtures/image_host_fixture.h"
#include "fixtures/wait.h"
#include "host_requests.h"
#include "raw_client.h"

namespace quill {
namespace {

using std::chrono::seconds;
using testing::RawClient;
using testing::StatusOf;

constexpr const char* kReadiness = "GET /readyz HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
constexpr const char* kHealth = "GET /healthz HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";

class UnresponsiveBackends : public testing::ImageHostTest {
protected:
    // Few workers, and room for every probe from the one test address.
    static imagehost::HostConfig Config() {
        imagehost::HostConfig config;
        config.connections.workers = 4;
        config.connections.maxPerAddress = 100;
        return config;
    }

    // Twice as many readiness probes at once as the host has workers, then a health check
    // behind them: probes that waited for ever would hold every worker.
    void ExpectProbesFailAndHealthAnswers(size_t workers) {
        std::vector<std::unique_ptr<RawClient>> probes;
        for (size_t i = 0; i < 2 * workers; ++i) {
            probes.push_back(std::make_unique<RawClient>(port_));
            ASSERT_TRUE(probes.back()->Send(kReadiness));
        }
        RawClient health(port_);
        ASSERT_TRUE(health.Send(kHealth));
        EXPECT_EQ(StatusOf(health.ReadAll(seconds(40))), 200);
        for (const auto& probe : probes) {
            EXPECT_EQ(StatusOf(probe->ReadAll(seconds(15))), 503);
        }
    }
};

TEST_F(UnresponsiveBackends, ReadinessFailsAndHealthAnswersWhilePostgresIsSilent) {
    testing::PostgresServer postgres;
    if (!postgres.skipReason.empty()) {
        GTEST_SKIP() << postgres.skipReason;
    }
    imagehost::HostConfig config = Config();
    config.database = postgres.Url();
    config.databasePool = 2;
    StartHost(config);
    ASSERT_EQ(testing::Get(port_, "/readyz").status, 200);
    postgres.Freeze();
    ExpectProbesFailAndHealthAnswers(config.connections.workers);
    postgres.Thaw();
    // The connections cut off while it was silent are made anew.
    EXPECT_TRUE(testing::WaitUntil([&] { return testing::Get(port_, "/readyz").status == 200; },
                                   seconds(30)));
}

TEST_F(UnresponsiveBackends, ReadinessFailsAndHealthAnswersWhileTheBucketIsSilent) {
    testing::SilentPort bucket;
    ASSERT_GT(bucket.port(), 0);
    imagehost::HostConfig config = Config();
    imagehost::S3Settings s3;
    s3.endpoint = "http://127.0.0.1:" + std::to_string(bucket.port());
    s3.bucket = "pictures";
    s3.credentials = {"id", "secret", "", "us-east-1"};
    s3.spoolFolder = dirs_.dataHome() + "/host/incoming";
    config.s3 = s3;
    StartHost(config);
    ExpectProbesFailAndHealthAnswers(config.connections.workers);
}

TEST_F(UnresponsiveBackends, AHostWhoseDatabaseNeverAnswersGivesUpStarting) {
    testing::SilentPort database;
    ASSERT_GT(database.port(), 0);
    testing::ChildProcess host(
        QUILL_IMAGEHOST_PATH,
        {"--listen", "127.0.0.1:0", "--data", dirs_.dataHome() + "/host", "--database",
         "postgresql://quill@127.0.0.1:" + std::to_string(database.port()) + "/postgres"});
    EXPECT_EQ(host.WaitForExit(seconds(40)), 1) << host.Errors();
    EXPECT_NE(host.Errors().find("database"), std::string::npos) << host.Errors();
}

}  // namespace
}  // namespace quill
