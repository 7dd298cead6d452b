// A host killed while it receives uploads leaves nothing behind that its next start does
// not clean up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "fixtures/child_process.h"
#include "fixtures/image_host_fixture.h"
#include "fixtures/user_dirs.h"
#include "fixtures/wait.h"
#include "imagehost/storage.h"
#include "raw_client.h"

namespace quill {
namespace {

using CrashSweep = testing::UserDirsTest;

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

int PortOf(testing::ChildProcess& host) {
    if (!testing::WaitUntil([&] { return host.Output().find('\n') != std::string::npos; })) {
        return -1;
    }
    return std::stoi(host.Output().substr(host.Output().rfind(':') + 1));
}

TEST_F(CrashSweep, KilledHostsIncomingFilesAreSweptAtStart) {
    const std::string data = dirs_.dataHome() + "/host";
    {
        testing::ChildProcess host(QUILL_IMAGEHOST_PATH,
                                   {"--listen", "127.0.0.1:0", "--data", data});
        const int port = PortOf(host);
        ASSERT_GT(port, 0);
        testing::RawClient client(port);
        client.Send(testing::ImgurUpload("k", "100000", testing::ImageHostTest::Png(50000)));
        ASSERT_TRUE(testing::WaitUntil([&] {
            for (const std::string& name : FilesIn(data + "/pictures")) {
                if (std::filesystem::file_size(data + "/pictures/" + name) >= 30000) {
                    return true;
                }
            }
            return false;
        }));
        ::kill(host.pid(), SIGKILL);
        host.WaitForExit();
    }
    testing::ChildProcess again(QUILL_IMAGEHOST_PATH, {"--listen", "127.0.0.1:0", "--data", data});
    ASSERT_GT(PortOf(again), 0);
    EXPECT_THAT(FilesIn(data + "/pictures"), ::testing::IsEmpty());
}

TEST_F(CrashSweep, PendingNamesWithoutARecordGoAndRecordedPicturesStay) {
    const std::string data = dirs_.dataHome() + "/store";
    const std::string pictures = data + "/pictures";
    imagehost::PictureRecord kept;
    {
        std::unique_ptr<imagehost::PictureStore> store =
            imagehost::OpenPictureStore({data, "", 1, std::nullopt});
        imagehost::RecordStore& records = store->records();
        // Stopped between placing a file and filing its record.
        records.NotePending("a.png", 0);
        std::ofstream(pictures + "/a.png") << "a";
        // Filed completely.
        kept.id = imagehost::RandomHex32();
        kept.deleteHash = imagehost::RandomHex32();
        kept.fileName = kept.id + ".png";
        kept.contentType = "image/png";
        kept.service = "imgur";
        records.NotePending(kept.fileName, 0);
        std::ofstream(pictures + "/" + kept.fileName) << "b";
        records.Insert(kept);
        // Stopped while receiving.
        std::ofstream(store->IncomingPath()) << "c";
        // Written by hand, or left by a lost database: not the host's to remove at start.
        std::ofstream(pictures + "/unknown.png") << "d";
    }
    std::unique_ptr<imagehost::PictureStore> again =
        imagehost::OpenPictureStore({data, "", 1, std::nullopt});
    EXPECT_THAT(FilesIn(pictures), ::testing::UnorderedElementsAre(kept.fileName, "unknown.png"));
    EXPECT_TRUE(again->FindById(kept.id));
}

}  // namespace
}  // namespace quill
