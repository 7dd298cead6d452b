// A save killed at any moment leaves the old file or the new one, whole: a helper process
// saves ever-changing logs in a loop and is killed while it does so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "fixtures/child_process.h"
#include "fixtures/user_dirs.h"
#include "fixtures/wait.h"
#include "log/report_list.h"

namespace quill {
namespace {

using AtomicSaveTest = testing::UserDirsTest;

long long ModifiedNanos(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return -1;
    }
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

TEST_F(AtomicSaveTest, KilledSaveLeavesAWholeFile) {
    const std::string path = dirs_.tempDir() + "/SendLog.log";
    constexpr int kRows = 20000;
    for (int round = 0; round < 5; ++round) {
        testing::ChildProcess saver(QUILL_LOG_SAVER_PATH, {path, std::to_string(kRows)});
        // Let it finish a few saves, then kill it while the next one is under way.
        long long seen = ModifiedNanos(path);
        for (int saves = 0; saves < 3; ++saves) {
            ASSERT_TRUE(testing::WaitUntil([&] { return ModifiedNanos(path) != seen; }));
            seen = ModifiedNanos(path);
        }
        ::kill(saver.pid(), SIGKILL);
        saver.WaitForExit();

        ReportList back{{"Date", "Filename", "Comment", "URL"}, {}};
        ASSERT_EQ(ListViewLoadXml(back, path), ListLoadResult::Loaded) << "round " << round;
        ASSERT_EQ(back.rows.size(), static_cast<size_t>(kRows)) << "round " << round;
        const std::string generation = back.rows.front()[2];
        for (const auto& row : back.rows) {
            ASSERT_EQ(row[2], generation) << "rows of two saves mixed";
        }
    }
}

TEST_F(AtomicSaveTest, TemporaryFilesOfKilledSavesGoWithTheNextSave) {
    const std::string folder = dirs_.tempDir() + "/log";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/SendLog.log";
    auto others = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path() != path) {
                found.push_back(entry.path());
            }
        }
        return found;
    };
    // Kill savers while a temporary file is there, until one dies in the middle of a save.
    for (int round = 0; round < 30 && others().empty(); ++round) {
        testing::ChildProcess saver(QUILL_LOG_SAVER_PATH, {path, "20000"});
        ASSERT_TRUE(testing::WaitUntil([&] { return !others().empty(); }, std::chrono::seconds(15),
                                       std::chrono::milliseconds(1)));
        ::kill(saver.pid(), SIGKILL);
        saver.WaitForExit();
    }
    ASSERT_FALSE(others().empty()) << "no save was interrupted";
    // What a killed save left is swept once it is no longer brand new.
    for (const auto& leftover : others()) {
        std::filesystem::last_write_time(
            leftover, std::filesystem::last_write_time(leftover) - std::chrono::minutes(1));
    }
    ReportList list{{"Date", "Filename", "Comment", "URL"}, {{"d", "f", "c", "u"}}};
    ListViewSaveXml(list, path);
    EXPECT_TRUE(others().empty()) << others().front();
}

}  // namespace
}  // namespace quill
