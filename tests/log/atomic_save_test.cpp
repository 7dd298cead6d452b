// A save killed at any moment leaves the old file or the new one, whole: a helper process
// saves ever-changing logs in a loop and is killed while it does so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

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
    // Temporary files of killed saves may remain; the log itself is whole.
}

}  // namespace
}  // namespace quill
