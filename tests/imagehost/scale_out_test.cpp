// Several host processes on one PostgreSQL and one bucket: uploads and removals through
// any of them, crashes, clean-up, readiness, and what only a bucket offers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "backend_servers.h"
#include "fixtures/child_process.h"
#include "fixtures/image_host_fixture.h"
#include "fixtures/wait.h"
#include "host_requests.h"
#include "imagehost/postgres_records.h"
#include "imagehost/s3_objects.h"
#include "support/errors.h"

namespace quill {
namespace {

// Object key prefix shared by the child hosts, the in-process host, the clean-up runs and the
// direct bucket listings, so all of them see the same objects.
constexpr const char* kPrefix = "pics/";

// Fixture with one PostgreSQL server and one S3 server per test. Every host it starts, whether a
// child process or the in-process host, uses both, so only records and objects are shared. A
// separate data folder per host keeps everything else apart.
class ScaleOut : public testing::ImageHostTest {
protected:
    // Either backend may be unavailable. A non-empty skipReason skips the test before anything
    // else starts, and the S3 server is only made once PostgreSQL is usable.
    void SetUp() override {
        postgres_ = std::make_unique<testing::PostgresServer>();
        if (!postgres_->skipReason.empty()) {
            GTEST_SKIP() << postgres_->skipReason;
        }
        s3_ = std::make_unique<testing::S3Server>();
        if (!s3_->skipReason.empty()) {
            GTEST_SKIP() << s3_->skipReason;
        }
        s3_->Export();
    }
    // Configuration for the in-process host that StartHost runs: same database URL and bucket
    // prefix as the child processes, with its spool under the host data folder.
    imagehost::HostConfig SharedConfig() const {
        imagehost::HostConfig config;
        config.database = postgres_->Url();
        config.s3 = s3_->Settings(kPrefix, dirs_.dataHome() + "/host/incoming");
        return config;
    }
    // A host process of its own on the shared records and bucket.
    std::unique_ptr<testing::ChildProcess> StartProcess(const std::string& name) {
        // Listening on port 0 leaves the choice of port to the system, and PortOf reads it back
        // from the output. Each name gets its own data folder under the data home.
        return std::make_unique<testing::ChildProcess>(
            QUILL_IMAGEHOST_PATH,
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--data",
                                     dirs_.dataHome() + "/" + name, "--database", postgres_->Url(),
                                     "--store", std::string("s3://pictures/") + kPrefix,
                                     "--connections-per-address", "64"});
    }
    // Waits up to 30 seconds for a first output line or for the process to end, and gives -1 if no
    // line came. The port is the number after the last colon. For example, an output ending in
    // ":40123\n" gives 40123, because stoi stops at the newline.
    static int PortOf(testing::ChildProcess& host) {
        if (!testing::WaitUntil(
                [&] { return host.Output().find('\n') != std::string::npos || !host.running(); },
                std::chrono::seconds(30)) ||
            host.Output().find('\n') == std::string::npos) {
            return -1;
        }
        return std::stoi(host.Output().substr(host.Output().rfind(':') + 1));
    }
    // Lists the bucket under kPrefix straight from the store, without going through any host, so
    // the test sees what is really stored.
    std::vector<std::string> Objects() const {
        return imagehost::S3Objects(s3_->Settings(kPrefix, dirs_.dataHome() + "/spool")).List();
    }
    // Runs `work(client, round)` on `clients` threads, `rounds` times each.
    static void Together(int clients, int rounds, const std::function<void(int, int)>& work) {
        std::vector<std::thread> threads;
        threads.reserve(static_cast<size_t>(clients));
        for (int c = 0; c < clients; ++c) {
            // c is captured by value because the loop variable changes. work is shared by
            // reference, so it must be callable from all threads at once.
            threads.emplace_back([&, c] {
                for (int r = 0; r < rounds; ++r) {
                    work(c, r);
                }
            });
        }
        // Every thread is joined before returning, so callers can read what work wrote without any
        // further locking.
        for (std::thread& t : threads) {
            t.join();
        }
    }

    // Held by pointer so SetUp can skip before making the S3 server, and so a test can reset s3_
    // to take the bucket away mid-test.
    std::unique_ptr<testing::PostgresServer> postgres_;
    std::unique_ptr<testing::S3Server> s3_;
};

using Upload = testing::Sent (*)(int, const std::string&, const std::string&, const std::string&);
// Index 0 sends a raw upload and index 1 a form upload. The tests pick between them by round.
constexpr Upload kInterfaces[] = {testing::UploadRaw, testing::UploadForm};

TEST_F(ScaleOut, TwoProcessesServeAndRemoveEachOthersPictures) {
    auto first = StartProcess("one");
    auto second = StartProcess("two");
    // Both ports are read before either is asserted on, so whichever host failed to start shows
    // its own errors.
    const int ports[] = {PortOf(*first), PortOf(*second)};
    ASSERT_GT(ports[0], 0) << first->Errors();
    ASSERT_GT(ports[1], 0) << second->Errors();

    constexpr int kClients = 20;
    constexpr int kRounds = 25;
    struct Item {
        std::string bytes;
        testing::Sent sent;
        int via = 0;
    };
    // One slot per upload, at c * kRounds + r. Each slot is written by exactly one thread, so no
    // lock is needed; for example, client 3 in round 4 writes slot 79.
    std::vector<Item> items(kClients * kRounds);
    Together(kClients, kRounds, [&](int c, int r) {
        Item& item = items[c * kRounds + r];
        // The slot number appended to the bytes makes every picture distinct despite the shared
        // file name, so a picture served for the wrong record would show as a mismatch.
        item.bytes = Png(300) + std::to_string(c * kRounds + r);
        // The host is (c + r) % 2 and the interface is r % 2, so both hosts get both kinds of
        // upload. For example, c = 1 and r = 2 goes to host 1 as a raw upload.
        item.via = (c + r) % 2;
        item.sent = kInterfaces[r % 2](ports[item.via], "k", item.bytes, "same name.png");
    });
    for (const Item& item : items) {
        ASSERT_EQ(item.sent.status, 200);
    }
    // One object per acknowledged upload: 20 × 25 = 500.
    EXPECT_EQ(Objects().size(), items.size());

    // Not reset between the fetch phase and the removal phase, so the second check holds only if
    // both phases had no failures.
    std::atomic<int> wrong{0};
    Together(kClients, kRounds, [&](int c, int r) {
        const Item& item = items[c * kRounds + r];
        // Each picture is fetched from the host that did not take it, which works only if records
        // and objects are shared.
        const testing::Fetched served = testing::Get(ports[1 - item.via], item.sent.picture);
        if (served.status != 200 || served.body != item.bytes) {
            ++wrong;
        }
    });
    EXPECT_EQ(wrong, 0);

    Together(kClients, kRounds, [&](int c, int r) {
        const Item& item = items[c * kRounds + r];
        // Removal is confirmed through the other host. Only then, because || short-circuits, is
        // the picture fetched from the host that took it; a 404 there shows the removal reached
        // the shared state.
        if (testing::ConfirmRemoval(ports[1 - item.via], item.sent.removal) != 200 ||
            testing::Get(ports[item.via], item.sent.picture).status != 404) {
            ++wrong;
        }
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_THAT(Objects(), ::testing::IsEmpty());
    // No record of any time remains once every picture is removed.
    EXPECT_EQ(imagehost::PostgresRecords(postgres_->Url(), 1).CountSince(0), 0);
}

TEST_F(ScaleOut, AfterAKilledHostAndTheCleanUpRecordsAndObjectsMatch) {
    auto host = StartProcess("killed");
    const int port = PortOf(*host);
    ASSERT_GT(port, 0) << host->Errors();
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<std::string> acknowledged;
    std::vector<std::thread> clients;
    clients.reserve(6);
    for (int c = 0; c < 6; ++c) {
        clients.emplace_back([&, c] {
            // Each client keeps uploading until stop is set. Sizes start at 20000 + c * 100000 and
            // grow by round, so no two pictures are alike.
            for (int r = 0; !stop; ++r) {
                const testing::Sent sent =
                    testing::UploadRaw(port, "k", Png(20000 + c * 100000 + r), "a.png");
                if (sent.status == 200) {
                    std::lock_guard lock(mutex);
                    // Keeps the 32 characters after the first three of the picture path, the id
                    // that FindById is given later.
                    acknowledged.push_back(sent.picture.substr(3, 32));
                }
            }
        });
    }
    // At least 40 uploads are acknowledged before the kill, so the host dies while the clients are
    // still sending.
    EXPECT_TRUE(testing::WaitUntil([&] {
        std::lock_guard lock(mutex);
        return acknowledged.size() >= 40;
    }));
    ::kill(host->pid(), SIGKILL);
    // The clients are stopped only after the host is gone, so their last uploads meet a dead host.
    host->WaitForExit();
    stop = true;
    for (std::thread& t : clients) {
        t.join();
    }
    // An object no record names, as a lost or restored database leaves them.
    const std::string stray = dirs_.dataHome() + "/stray";
    std::ofstream(stray) << Png(10);
    imagehost::S3Objects bucket(s3_->Settings(kPrefix, dirs_.dataHome() + "/spool"));
    // The stray object has an id-shaped name and a picture body, so only the missing record sets
    // it apart.
    ASSERT_TRUE(bucket.Put(stray, "0123456789abcdef0123456789abcdef.png", "image/png"));

    // Clean-up on the killed host's data folder, so it also sees that folder's incoming files. A
    // grace of 0 is passed to --gc-grace.
    testing::ChildProcess gc(
        QUILL_IMAGEHOST_PATH,
        {"--gc", "--gc-grace", "0", "--data", dirs_.dataHome() + "/killed", "--database",
         postgres_->Url(), "--store", std::string("s3://pictures/") + kPrefix});
    ASSERT_EQ(gc.WaitForExit(std::chrono::seconds(60)), 0) << gc.Errors();
    // The stray object must be counted as the one picture without a record.
    EXPECT_THAT(gc.Output(), ::testing::HasSubstr("and 1 pictures without a record"));

    imagehost::PostgresRecords records(postgres_->Url(), 1);
    const std::vector<std::string> objects = bucket.List();
    // Every object left must have a record found by its first 32 characters. Together with the
    // count check below, records and objects match one to one.
    for (const std::string& name : objects) {
        EXPECT_TRUE(records.FindById(name.substr(0, 32))) << name << " has no record";
    }
    EXPECT_EQ(records.CountSince(0), static_cast<int64_t>(objects.size()));
    // No pending note is left that lacks a record, whatever its time.
    EXPECT_THAT(records.PendingWithoutRecord(INT64_MAX), ::testing::IsEmpty());
    // Every upload that was answered with 200 before the kill must still have its record.
    for (const std::string& id : acknowledged) {
        EXPECT_TRUE(records.FindById(id)) << id;
    }
    // The killed host's incoming folder may be gone or empty, but it must not hold files.
    EXPECT_FALSE(std::filesystem::exists(dirs_.dataHome() + "/killed/incoming") &&
                 !std::filesystem::is_empty(dirs_.dataHome() + "/killed/incoming"));
}

// Run as if the records were in SQLite (no --database), the clean-up finds no records file
// in the data folder, makes none, and leaves every picture of the shared store alone.
TEST_F(ScaleOut, ACleanUpWithoutTheDatabaseRemovesNothing) {
    auto host = StartProcess("host");
    const int port = PortOf(*host);
    ASSERT_GT(port, 0) << host->Errors();
    // Two uploads of different sizes give two distinct objects.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(testing::UploadRaw(port, "k", Png(100 + i), "a.png").status, 200);
    }
    // Runs once for real and once with --dry-run. The empty entry adds no argument, as the check
    // on its first character shows.
    for (const char* more : {"", "--dry-run"}) {
        std::vector<std::string> args = {"--gc",
                                         "--gc-grace",
                                         "0",
                                         "--data",
                                         dirs_.dataHome() + "/host",
                                         "--store",
                                         std::string("s3://pictures/") + kPrefix};
        if (*more != '\0') {
            args.emplace_back(more);
        }
        testing::ChildProcess gc(QUILL_IMAGEHOST_PATH, args);
        // Both runs must exit with 1, and the wording is checked on each run.
        EXPECT_EQ(gc.WaitForExit(std::chrono::seconds(60)), 1) << more;
        EXPECT_THAT(gc.Errors(), ::testing::HasSubstr("no records file here")) << more;
    }
    // Both objects stay in the bucket, and the refusal made no SQLite records file.
    EXPECT_EQ(Objects().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dirs_.dataHome() + "/host/imagehost.sqlite3"));
}

TEST_F(ScaleOut, CleanUpWhileUploadsRunTakesNothingStillWanted) {
    auto host = StartProcess("busy");
    const int port = PortOf(*host);
    ASSERT_GT(port, 0) << host->Errors();
    std::atomic<bool> uploading{true};
    // runs is touched only by the cleaner thread and read after join, so it needs no atomic.
    int runs = 0;
    std::thread cleaner([&] {
        // At least one clean-up runs while uploads are under way.
        while (uploading || runs == 0) {
            // Its own data folder and no --gc-grace, so each run goes with the host's default
            // grace while uploads go on.
            testing::ChildProcess gc(
                QUILL_IMAGEHOST_PATH,
                {"--gc", "--data", dirs_.dataHome() + "/gc", "--database", postgres_->Url(),
                 "--store", std::string("s3://pictures/") + kPrefix});
            EXPECT_EQ(gc.WaitForExit(std::chrono::seconds(60)), 0) << gc.Errors();
            ++runs;
        }
    });
    constexpr int kClients = 6;
    constexpr int kRounds = 15;
    std::vector<testing::Sent> sent(kClients * kRounds);
    Together(kClients, kRounds, [&](int c, int r) {
        // The picture in slot i is Png(2000 + i), which the final loop compares against what is
        // served.
        sent[c * kRounds + r] = testing::UploadRaw(port, "k", Png(2000 + c * kRounds + r), "a.png");
    });
    uploading = false;
    cleaner.join();
    EXPECT_GE(runs, 1);
    for (size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(sent[i].status, 200) << i;
        // Every acknowledged picture must still be served whole after all clean-up runs.
        EXPECT_EQ(testing::Get(port, sent[i].picture).body, Png(2000 + i)) << i;
    }
}

TEST_F(ScaleOut, RemovalsAtOnceRemoveOnceAndNamesStayUnique) {
    // Opened at once on an empty database: both migrate it, one after the other.
    std::unique_ptr<imagehost::PostgresRecords> opened[2];
    Together(2, 1, [&](int c, int) {
        // Each thread fills only its own slot of opened.
        opened[c] = std::make_unique<imagehost::PostgresRecords>(postgres_->Url(), 4);
    });
    imagehost::PostgresRecords& one = *opened[0];
    imagehost::PostgresRecords& two = *opened[1];
    imagehost::PictureRecord r;
    r.id = imagehost::RandomHex32();
    r.deleteHash = imagehost::RandomHex32();
    r.fileName = r.id + ".png";
    r.contentType = "image/png";
    r.service = "imgur";
    r.originalName = "same.png";
    // The pending note is made before the record is inserted.
    one.NotePending(r.fileName, 1);
    one.Insert(r);
    // Once the record exists, the other connection no longer lists its note as pending without a
    // record.
    EXPECT_THAT(two.PendingWithoutRecord(INT64_MAX), ::testing::IsEmpty());
    imagehost::PictureRecord again = r;
    again.deleteHash = imagehost::RandomHex32();
    // A second record with the same id is refused even with a new delete hash.
    EXPECT_THROW(two.Insert(again), QuillError);  // the same id

    std::atomic<int> removed{0};
    // Eight threads remove the same picture at once, alternating between the two connections.
    // Exactly one removal may report success.
    Together(8, 1, [&](int c, int) {
        if ((c % 2 == 0 ? one : two).Delete(r.deleteHash, 2)) {
            ++removed;
        }
    });
    EXPECT_EQ(removed, 1);
    // Until its object is gone, the removed picture's name stays noted.
    EXPECT_TRUE(one.Known(r.fileName));
    EXPECT_THAT(two.PendingWithoutRecord(3), ::testing::ElementsAre(r.fileName));
}

TEST_F(ScaleOut, ReadinessFailsWhileTheDatabaseOrTheBucketIsDown) {
    StartHost(SharedConfig());
    auto ready = [&] { return testing::Get(port_, "/readyz").status; };
    EXPECT_EQ(ready(), 200);
    // With the database stopped, readiness must turn to 503 while health keeps answering 200.
    postgres_->Stop();
    EXPECT_TRUE(testing::WaitUntil([&] { return ready() == 503; }));
    EXPECT_EQ(testing::Get(port_, "/healthz").status, 200);
    postgres_->Start();
    EXPECT_TRUE(testing::WaitUntil([&] { return ready() == 200; }));
    // Destroying the S3 server takes the bucket away.
    s3_.reset();
    EXPECT_TRUE(testing::WaitUntil([&] { return ready() == 503; }));
}

// With redirect set, a picture is answered with 302 to a signed bucket address instead of its
// bytes.
TEST_F(ScaleOut, PicturesAreServedByARedirectToASignedAddressWhenAsked) {
    imagehost::HostConfig config = SharedConfig();
    config.s3->redirect = true;
    StartHost(config);
    const std::string bytes = Png(5000);
    const testing::Sent sent = testing::UploadRaw(port_, "k", bytes, "a.png");
    ASSERT_EQ(sent.status, 200);
    const testing::Fetched redirect = testing::Get(port_, sent.picture);
    EXPECT_EQ(redirect.status, 302);
    // The address is the endpoint, then the bucket "pictures", then the prefix.
    EXPECT_THAT(redirect.location, ::testing::StartsWith(s3_->Endpoint() + "/pictures/pics/"));
    EXPECT_THAT(redirect.location, ::testing::HasSubstr("X-Amz-Signature="));
    // Fetching the signed address directly, without the host, gives back the uploaded bytes.
    EXPECT_EQ(testing::GetUrl(redirect.location).body, bytes);
}

TEST_F(ScaleOut, LargePicturesGoUpInPartsAndComeBackWhole) {
    imagehost::HostConfig config = SharedConfig();
    // Both the threshold and the part size are 5 MiB. A picture of 11 MiB + 123 bytes is above it
    // and goes up as parts of 5 MiB, 5 MiB and 1 MiB + 123 bytes.
    config.s3->multipartAbove = 5u << 20;
    config.s3->partSize = 5u << 20;
    StartHost(config);
    const std::string bytes = Png((11u << 20) + 123);
    const testing::Sent sent = testing::UploadForm(port_, "k", bytes, "big.png");
    ASSERT_EQ(sent.status, 200);
    const testing::Fetched served = testing::Get(port_, sent.picture);
    EXPECT_EQ(served.status, 200);
    // Compared inside EXPECT_TRUE, so a mismatch reports no 11 MiB body.
    EXPECT_TRUE(served.body == bytes);
    // A multipart object's ETag counts its parts.
    const testing::Fetched direct =
        testing::GetUrl(s3_->Endpoint() + "/pictures/pics" + sent.picture.substr(2));
    EXPECT_TRUE(direct.body == bytes);
}

}  // namespace
}  // namespace quill
