/*
 * Runs the host binary's clean-up on a records file written without schema versions. It checks
 * that the file is brought up to date, that stray and interrupted pictures are removed and that
 * the recorded one survives. A helper writes an old-style SQLite file with one picture record and
 * one pending note without a time. The test puts three files in the pictures folder, runs --gc on
 * that data folder and compares its exact output and the folder left over. It then opens the file
 * with SqliteRecords to check the record is kept and that new notes carry times
 * PendingWithoutRecord filters on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "fixtures/child_process.h"
#include "fixtures/user_dirs.h"
#include "imagehost/sqlite_records.h"

namespace quill {
namespace {

using SqliteRecordsTest = testing::UserDirsTest;

// A records file as hosts wrote it before its schema had versions: pending notes without
// the time they were taken.
void WriteUnversionedRecords(const std::string& path, const std::string& id) {
    sqlite3* db = nullptr;
    // ASSERT_EQ may return early here only because the helper returns void.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE pictures (id TEXT PRIMARY KEY, delete_hash TEXT UNIQUE NOT NULL,"
        " file_name TEXT NOT NULL, content_type TEXT NOT NULL, service TEXT NOT NULL,"
        " original_name TEXT NOT NULL, size INTEGER NOT NULL, created INTEGER NOT NULL);"
        "CREATE TABLE pending_files (file_name TEXT PRIMARY KEY);"
        "INSERT INTO pictures VALUES ('" +
        id + "', 'hash', '" + id +
        ".png', 'image/png', 'imgur', 'a.png', 1, 1);"
        "INSERT INTO pending_files VALUES ('interrupted.png');";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(SqliteRecordsTest, AnUnversionedFileIsBroughtUpToDateAndCleanedUpWithoutLosingRecords) {
    const std::string data = dirs_.dataHome() + "/host";
    const std::string pictures = data + "/pictures";
    std::filesystem::create_directories(pictures);
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::string stray = "fedcba9876543210fedcba9876543210.png";
    WriteUnversionedRecords(data + "/imagehost.sqlite3", id);
    for (const std::string& name :
         std::vector<std::string>{id + ".png", "interrupted.png", stray}) {
        std::ofstream(pictures + "/" + name) << name;
    }

    // Without --database, the clean-up reads the records file imagehost.sqlite3 in the data
    // folder.
    testing::ChildProcess gc(QUILL_IMAGEHOST_PATH, {"--gc", "--data", data});
    ASSERT_EQ(gc.WaitForExit(), 0) << gc.Errors();
    // The note of the interrupted one, taken before notes had a time, counts as old.
    EXPECT_EQ(gc.Output(),
              "removed interrupted.png: left by an interrupted upload or removal\n"
              "removed " +
                  stray +
                  ": no record names it\n"
                  "removed 1 pictures of interrupted uploads or removals and 1 pictures "
                  "without a record\n");
    // Gathers what remains in the pictures folder: only the recorded picture should be there.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(left, ::testing::ElementsAre(id + ".png"));

    imagehost::SqliteRecords records(data + "/imagehost.sqlite3");
    EXPECT_TRUE(records.FindById(id));
    // A note taken at time 5 is listed when asked with 5 but not with 4, which shows notes now
    // keep their time.
    records.NotePending("new.png", 5);
    EXPECT_THAT(records.PendingWithoutRecord(5), ::testing::ElementsAre("new.png"));
    EXPECT_THAT(records.PendingWithoutRecord(4), ::testing::IsEmpty());
}

}  // namespace
}  // namespace quill
