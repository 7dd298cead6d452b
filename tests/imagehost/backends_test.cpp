// The host's behaviour on both kinds of storage: SQLite and a folder (the embedded
// default), PostgreSQL and an S3-compatible bucket (several processes).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "backend_servers.h"
#include "fixtures/image_host_fixture.h"
#include "fixtures/wait.h"
#include "host_requests.h"
#include "imagehost/s3_objects.h"

namespace quill {
namespace {

struct Backend {
    const char* name;
    // Shared backends run as separate servers that several host processes can use at once.
    bool shared;  // PostgreSQL and S3
};

// Lets googletest print the parameter as its name in test output.
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

class HostBackends : public testing::ImageHostTest, public ::testing::WithParamInterface<Backend> {
protected:
    // The SQLite-and-folder backend needs no servers; for the shared one, either server missing
    // makes the test skip instead of fail.
    void SetUp() override {
        if (!GetParam().shared) {
            return;
        }
        postgres_ = std::make_unique<testing::PostgresServer>();
        if (!postgres_->skipReason.empty()) {
            GTEST_SKIP() << postgres_->skipReason;
        }
        s3_ = std::make_unique<testing::S3Server>();
        if (!s3_->skipReason.empty()) {
            GTEST_SKIP() << s3_->skipReason;
        }
    }
    // Only the shared backend gets a database URL and bucket settings; for the other, the caller's
    // config goes to the host unchanged.
    void Start(imagehost::HostConfig config = {}) {
        if (GetParam().shared) {
            config.database = postgres_->Url();
            config.s3 = s3_->Settings("pics/", Spool());
        }
        StartHost(config);
    }
    // With a bucket, uploads wait in an incoming spool folder; without one, the pictures folder
    // itself is the store.
    std::string Spool() const {
        return GetParam().shared ? dirs_.dataHome() + "/host/incoming"
                                 : dirs_.dataHome() + "/host/pictures";
    }
    // The pictures in the store, and (hidden) files left in the incoming folder.
    std::vector<std::string> Stored() {
        // The bucket listing is followed by the spool folder's entries, so a file left behind in
        // the spool also counts as stored.
        std::vector<std::string> names;
        if (GetParam().shared) {
            names = imagehost::S3Objects(s3_->Settings("pics/", Spool())).List();
        }
        for (const auto& entry : std::filesystem::directory_iterator(Spool())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::unique_ptr<testing::PostgresServer> postgres_;
    std::unique_ptr<testing::S3Server> s3_;
    // Written by the host's threads until TearDown stops it.
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

using Upload = testing::Sent (*)(int, const std::string&, const std::string&, const std::string&);
// The tests index this array, so entry 0 is the raw upload and entry 1 the form upload.
constexpr Upload kInterfaces[] = {testing::UploadRaw, testing::UploadForm};

TEST_P(HostBackends, BothInterfacesStoreServeAndRemove) {
    imagehost::HostConfig config;
    config.keys = {"goodkey"};
    Start(config);
    std::vector<testing::Sent> sent;
    for (size_t i = 0; i < std::size(kInterfaces); ++i) {
        const std::string bytes = Png(20000 + i);
        sent.push_back(kInterfaces[i](port_, "goodkey", bytes, "shot.png"));
        ASSERT_EQ(sent.back().status, 200) << i;
        const testing::Fetched served = testing::Get(port_, sent.back().picture);
        EXPECT_EQ(served.status, 200) << i;
        EXPECT_EQ(served.body, bytes) << i;
    }
    // One picture per interface.
    EXPECT_EQ(Stored().size(), 2u);
    for (const testing::Sent& s : sent) {
        EXPECT_EQ(testing::ConfirmRemoval(port_, s.removal), 200);
        EXPECT_EQ(testing::Get(port_, s.picture).status, 404);
        // A removal link works once; using it again finds nothing.
        EXPECT_EQ(testing::ConfirmRemoval(port_, s.removal), 404);
    }
    EXPECT_THAT(Stored(), ::testing::IsEmpty());
}

TEST_P(HostBackends, APictureWhoseObjectWentMissingIsNotFoundAndCanBeRemoved) {
    Start();
    const testing::Sent sent = testing::UploadRaw(port_, "k", Png(100), "a.png");
    ASSERT_EQ(sent.status, 200);
    // The stored object's name is the picture path without its first three characters.
    const std::string name = sent.picture.substr(3);
    if (GetParam().shared) {
        // The object is removed behind the host's back, so its database row still names it.
        ASSERT_TRUE(imagehost::S3Objects(s3_->Settings("pics/", Spool())).Remove(name));
    } else {
        ASSERT_TRUE(std::filesystem::remove(Spool() + "/" + name));
    }
    EXPECT_EQ(testing::Get(port_, sent.picture).status, 404);
    // Removal still succeeds when the picture's bytes are already gone.
    EXPECT_EQ(testing::ConfirmRemoval(port_, sent.removal), 200);
}

TEST_P(HostBackends, RefusedUploadsStoreNothing) {
    imagehost::HostConfig config;
    config.keys = {"goodkey"};
    config.maxPictureBytes = 1000;
    Start(config);
    // With a limit of 1000 bytes: a wrong key gives 403, a 5000-size picture 413, and text that is
    // no picture 400.
    const struct {
        const char* key;
        std::string bytes;
        int status;
    } cases[] = {
        {"wrong", Png(10), 403},
        {"goodkey", Png(5000), 413},
        {"goodkey", "plain text, not a picture", 400},
    };
    for (const auto& c : cases) {
        for (Upload upload : kInterfaces) {
            EXPECT_EQ(upload(port_, c.key, c.bytes, "a.png").status, c.status) << c.status;
        }
    }
    // Each refusal, on both interfaces, must leave nothing behind in the store or the spool.
    EXPECT_THAT(Stored(), ::testing::IsEmpty());
}

TEST_P(HostBackends, UploadsUnderOneNameAtOnceEachKeepTheirOwnPicture) {
    Start();
    // Eight clients alternate between the two interfaces, all under the name same.png with
    // different bytes; each must fetch back its own picture, so stored names must not collide.
    constexpr int kClients = 8;
    std::vector<testing::Sent> sent(kClients);
    std::vector<std::thread> clients;
    clients.reserve(kClients);
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back(
            [&, i] { sent[i] = kInterfaces[i % 2](port_, "k", Png(3000 + i), "same.png"); });
    }
    for (std::thread& t : clients) {
        t.join();
    }
    for (int i = 0; i < kClients; ++i) {
        ASSERT_EQ(sent[i].status, 200) << i;
        EXPECT_EQ(testing::Get(port_, sent[i].picture).body, Png(3000 + i)) << i;
    }
}

// Every byte as %XX, so that any byte reaches the host as it is.
std::string PercentEncoded(const std::string& bytes) {
    // Each byte becomes two hex digits, high half first: 0xC3 gives %C3.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += {'%', kHex[b >> 4], kHex[b & 15]};
    }
    return out;
}

TEST_P(HostBackends, NamesAreKeptAsWholeUtf8CharactersOnEitherBackEnd) {
    Start();
    std::string accents;
    // 200 characters of two bytes each make 400 bytes; the kept name is 254 bytes, that is 127
    // whole characters.
    for (int i = 0; i < 200; ++i) {
        accents += "\xC3\xA9";  // two bytes each
    }
    // U+FFFD, the replacement character, in UTF-8.
    const std::string replaced = "\xEF\xBF\xBD";
    // The literal is split after \xFF so that b is not read as part of the hex escape; the NUL
    // case builds its std::string with an explicit length so the NUL is kept.
    const struct {
        const char* what;
        std::string name;
        std::string kept;
    } cases[] = {
        {"cut inside a character", accents, accents.substr(0, 254)},
        {"bytes that are not UTF-8",
         "a\xFF"
         "b\xC3",
         "a" + replaced + "b" + replaced},
        {"an encoded surrogate", "x\xED\xA0\x80y", "x" + replaced + replaced + replaced + "y"},
        {"a NUL", std::string("a\0b", 3), "a" + replaced + "b"},
        {"valid text", "caf\xC3\xA9 \xF0\x9F\x93\xB7.png", "caf\xC3\xA9 \xF0\x9F\x93\xB7.png"},
    };
    for (const auto& c : cases) {
        const testing::Sent sent = testing::UploadRaw(port_, "k", Png(100), PercentEncoded(c.name));
        ASSERT_EQ(sent.status, 200) << c.what;
        // The page address is /p/ followed by the 32 characters that come after the picture path's
        // first three.
        const testing::Fetched page = testing::Get(port_, "/p/" + sent.picture.substr(3, 32));
        // The stored name is read back from between the page's h1 tags.
        const size_t start = page.body.find("<h1>") + 4;
        EXPECT_EQ(page.body.substr(start, page.body.find("</h1>") - start), c.kept) << c.what;
    }
}

TEST_P(HostBackends, HealthAndReadinessAnswer) {
    Start();
    EXPECT_EQ(testing::Get(port_, "/healthz").status, 200);
    const testing::Fetched ready = testing::Get(port_, "/readyz");
    EXPECT_EQ(ready.status, 200);
    EXPECT_EQ(ready.body, "ready\n");
}

TEST_P(HostBackends, EachRequestIsLoggedOnOneLineWithoutItsQuery) {
    imagehost::HostConfig config;
    // The host calls this from its own threads, hence the mutex.
    config.requestLog = [this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        logLines_.push_back(line);
    };
    Start(config);
    const std::string bytes = Png(4000);
    const testing::Sent sent = testing::UploadRaw(port_, "secretkey", bytes, "a.png");
    ASSERT_EQ(sent.status, 200);
    ASSERT_EQ(testing::Get(port_, sent.picture).status, 200);
    ASSERT_EQ(testing::Get(port_, "/p/00000000000000000000000000000000").status, 404);
    // A line is written once its answer has gone out.
    ASSERT_TRUE(testing::WaitUntil([&] {
        std::lock_guard lock(logMutex_);
        return logLines_.size() == 3;
    }));
    std::lock_guard lock(logMutex_);
    // Lines come in the order the answers went out, which the client cannot tell apart.
    std::map<std::string, nlohmann::json> byPath;
    for (const std::string& text : logLines_) {
        EXPECT_EQ(text.find('\n'), std::string::npos);
        // The key travels in the query, so its absence shows the query is left out of each line.
        EXPECT_EQ(text.find("secretkey"), std::string::npos);
        const nlohmann::json line = nlohmann::json::parse(text);
        // Lines are keyed by path so each can be checked whatever order they arrived in.
        byPath[line["path"]] = line;
    }
    const struct {
        const char* method;
        std::string path;
        int status;
    } expected[] = {{"POST", "/2/upload.xml", 200},
                    {"GET", sent.picture, 200},
                    {"GET", "/p/00000000000000000000000000000000", 404}};
    for (const auto& e : expected) {
        ASSERT_TRUE(byPath.count(e.path)) << e.path;
        const nlohmann::json& line = byPath[e.path];
        EXPECT_EQ(line["method"], e.method);
        EXPECT_EQ(line["status"], e.status);
        // The request's own time, not the time since some clock's start.
        EXPECT_GE(line["duration_ms"].get<double>(), 0.0);
        EXPECT_LT(line["duration_ms"].get<double>(), 60000.0);
    }
    // The logged byte count for the picture fetch equals the size of the picture served.
    EXPECT_EQ(byPath[sent.picture]["bytes"], bytes.size());
}

// Each test runs once per backend, and the backend's name becomes the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Storage, HostBackends,
                         ::testing::Values(Backend{"SqliteAndFolder", false},
                                           Backend{"PostgresAndS3", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace quill
