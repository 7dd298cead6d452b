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
#include "imagehost/picture_store.h"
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
        imagehost::PictureStore store(data);
        // Stopped between placing a file and filing its record.
        store.Reserve("a.png");
        std::ofstream(pictures + "/a.png") << "a";
        // Filed completely.
        kept.id = imagehost::RandomHex32();
        kept.deleteHash = imagehost::RandomHex32();
        kept.fileName = kept.id + ".png";
        kept.contentType = "image/png";
        kept.service = "imgur";
        store.Reserve(kept.fileName);
        std::ofstream(pictures + "/" + kept.fileName) << "b";
        store.Insert(kept);
        // Stopped while receiving.
        std::ofstream(store.IncomingPath()) << "c";
    }
    imagehost::PictureStore again(data);
    EXPECT_THAT(FilesIn(pictures), ::testing::ElementsAre(kept.fileName));
    EXPECT_TRUE(again.FindById(kept.id));
}

}  // namespace
}  // namespace quill
