/*
 * Tests UploaderStore, which keeps imported uploader files in one folder under the user's config
 * home, each stored as its service name plus ".sxcu". Import reads and checks a file, picks the
 * service name and writes an owner-only copy. PlanImport reports a name clash without writing
 * anything, and Store then writes that plan under a chosen OnClash rule. List parses the stored
 * files back, sorted by service name, and Remove deletes one by service name. The cases also show
 * that refused imports and unreadable stored files leave what is on disk unchanged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fixtures/user_dirs.h"
#include "support/file_io.h"
#include "upload/custom/uploader_store.h"

namespace quill {
namespace {

using ::testing::HasSubstr;

// The mask keeps the permission bits and drops the file-type bits, so the result compares directly
// with 0700. A failed stat is reported with the path and yields 0 from the zeroed struct.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sorted because directory_iterator gives entries in no set order.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class UploaderStoreTest : public testing::UserDirsTest {
protected:
    // Ends in a slash so file names can be appended directly. It is declared before store_, so it
    // is already set when store_ is built from it.
    std::string folder_ = dirs_.configHome() + "/QuilletUploader/uploaders/";
    UploaderStore store_{folder_};
};

TEST_F(UploaderStoreTest, ImportsOwnerOnlyAndListsByServiceName) {
    // The text begins with the UTF-8 byte order mark, which the import has to pass over before the
    // JSON.
    const std::string first =
        WriteTempFile("a.sxcu",
                      "\xEF\xBB\xBF"
                      R"({"Name": "Pics @ Home", "RequestURL": "https://p.example/u",
        "FileFormName": "f", "Headers": {"Authorization": "secret"}, "URL": "{json:url}"})");
    const std::string second = WriteTempFile(
        "b.sxcu", R"({"Name": "imgur", "RequestURL": "http://i.example/u", "Body": "Binary"})");
    // The run " @ " folds to a single hyphen: "Pics @ Home" gives "pics-home".
    EXPECT_EQ(store_.Import(first).serviceName, "pics-home");
    // A built-in service word stays the built-in service's.
    EXPECT_EQ(store_.Import(second).serviceName, "custom-imgur");

    // The folder is open to its owner alone, and each stored file is readable and writable by its
    // owner alone; the first file here holds an Authorization header.
    EXPECT_EQ(ModeOf(folder_), 0700u);
    EXPECT_EQ(ModeOf(folder_ + "pics-home.sxcu"), 0600u);
    // Stored files are named after their service names, not after the imported a.sxcu and b.sxcu.
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"custom-imgur.sxcu", "pics-home.sxcu"}));
    const std::vector<UploaderStore::Entry> entries = store_.List();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].serviceName, "custom-imgur");
    EXPECT_EQ(entries[1].serviceName, "pics-home");
    // Headers come back from the stored copy exactly as they were imported.
    EXPECT_EQ(entries[1].uploader.headers, (TextPairs{{"Authorization", "secret"}}));
    EXPECT_EQ(entries[1].uploader.url, "{json:url}");

    // Remove reports whether a file went away, so a second call gives false. A name that reaches
    // outside the folder is refused in the same way.
    EXPECT_TRUE(store_.Remove("custom-imgur"));
    EXPECT_FALSE(store_.Remove("custom-imgur"));
    EXPECT_FALSE(store_.Remove("../QuilletUploader.ini"));
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"pics-home.sxcu"});
}

TEST_F(UploaderStoreTest, ReplacingAsAskedTightensAFileMadeReadableByOthers) {
    const std::string path = WriteTempFile(
        "a.sxcu", R"({"Name": "h", "RequestURL": "http://h/1", "FileFormName": "f"})");
    store_.Import(path);
    ::chmod((folder_ + "h.sxcu").c_str(), 0644);
    WriteFileAtomic(path, R"({"Name": "h", "RequestURL": "http://h/2", "FileFormName": "f"})");
    // PlanImport followed by Store is the two-step form of Import; it lets the caller choose
    // Replace instead of the default.
    const UploaderStore::ImportResult replaced =
        store_.Store(store_.PlanImport(path), UploaderStore::OnClash::Replace);
    EXPECT_EQ(replaced.serviceName, "h");
    EXPECT_TRUE(replaced.written);
    EXPECT_EQ(ModeOf(folder_ + "h.sxcu"), 0600u);
    EXPECT_EQ(store_.List().at(0).uploader.requestURL, "http://h/2");
    // Replacing writes over the stored file, leaving no second copy.
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"h.sxcu"});
}

// "My Host" and "My Host!" fold to one service name: the second never takes the first's
// file (or its key); it gets the next free name. Importing either again changes nothing.
TEST_F(UploaderStoreTest, NamesThatFoldTogetherAreBothKeptAndReimportsChangeNothing) {
    const std::string first = WriteTempFile("a.sxcu", R"({"Name": "My Host",
        "RequestURL": "http://one.example/u", "FileFormName": "f",
        "Headers": {"Authorization": "key-one"}})");
    const std::string second = WriteTempFile("b.sxcu", R"({"Name": "My Host!",
        "RequestURL": "http://two.example:8080/u", "FileFormName": "f",
        "Headers": {"Authorization": "key-two"}})");
    const UploaderStore::ImportResult one = store_.Import(first);
    EXPECT_EQ(one.serviceName, "my-host");
    EXPECT_TRUE(one.written);
    // Kept so the checks below can prove that the second import never touches the first file.
    const std::string firstBytes = ReadFileBytes(folder_ + "my-host.sxcu");

    const UploaderStore::ImportPlan plan = store_.PlanImport(second);
    // The plan gives the folded service name and reports a clash with a different uploader. It
    // names the stored one's host and the next free name with a numeric suffix.
    EXPECT_EQ(plan.serviceName, "my-host");
    EXPECT_EQ(plan.clash, UploaderStore::ImportPlan::Clash::Other);
    EXPECT_EQ(plan.clashHost, "one.example");
    EXPECT_EQ(plan.keepBothName, "my-host-2");
    // Import without a choice keeps both files and stores the second under the suggested name.
    const UploaderStore::ImportResult two = store_.Import(second);
    EXPECT_EQ(two.serviceName, "my-host-2");
    EXPECT_TRUE(two.written);

    EXPECT_EQ(ReadFileBytes(folder_ + "my-host.sxcu"), firstBytes);
    const std::vector<UploaderStore::Entry> entries = store_.List();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].serviceName, "my-host");
    EXPECT_EQ(entries[0].uploader.headers, (TextPairs{{"Authorization", "key-one"}}));
    EXPECT_EQ(entries[1].serviceName, "my-host-2");
    // The host keeps the port when the URL gives one.
    EXPECT_EQ(UploaderHost(entries[1].uploader), "two.example:8080");

    // Importing either file again finds its identical stored copy: the plan suggests that copy's
    // own name, and nothing is written.
    for (const auto& [path, name] : {std::pair{first, "my-host"}, std::pair{second, "my-host-2"}}) {
        EXPECT_EQ(store_.PlanImport(path).keepBothName, name);
        const UploaderStore::ImportResult again = store_.Import(path);
        EXPECT_EQ(again.serviceName, name);
        EXPECT_FALSE(again.written);
    }
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"my-host-2.sxcu", "my-host.sxcu"}));
    EXPECT_EQ(ReadFileBytes(folder_ + "my-host.sxcu"), firstBytes);
}

// A stored file that cannot be read is still someone's: it is kept, not taken over.
TEST_F(UploaderStoreTest, AnUnreadableStoredFileOfTheSameNameIsKept) {
    std::filesystem::create_directories(folder_);
    // A single brace is not valid JSON, so this stored file cannot be parsed.
    WriteFileAtomic(folder_ + "h.sxcu", "{", 0600);
    const UploaderStore::ImportResult stored = store_.Import(WriteTempFile(
        "g.sxcu", R"({"Name": "h", "RequestURL": "http://h/1", "FileFormName": "f"})"));
    // The stored file cannot be compared with the new one, so the import treats it as a clash and
    // takes the next name.
    EXPECT_EQ(stored.serviceName, "h-2");
    EXPECT_EQ(ReadFileBytes(folder_ + "h.sxcu"), "{");
}

TEST_F(UploaderStoreTest, ABadFileIsRefusedAndTheStoredOneStaysWhole) {
    const std::string good = WriteTempFile(
        "g.sxcu", R"({"Name": "h", "RequestURL": "http://h/1", "FileFormName": "f"})");
    store_.Import(good);
    const std::string before = ReadFileBytes(folder_ + "h.sxcu");
    struct Case {
        std::string path;
        std::string error;
    };
    // The cases are a truncated object, a wrong scheme, a file one byte over the size limit, a
    // folder, and a path that does not exist. For the last, the message only has to name the file.
    for (const Case& c : std::vector<Case>{
             {WriteTempFile("t.sxcu", R"({"Name": "h", "RequestURL": "http://h/1")"),
              "not valid JSON"},
             {WriteTempFile("s.sxcu", R"({"Name": "h", "RequestURL": "gopher://h/"})"),
              "must start with http:// or https://"},
             {WriteTempFile("big.sxcu", std::string(kMaxUploaderFileBytes + 1, ' ')),
              "larger than 256 KiB"},
             {dirs_.root(), "is not a file"},
             {dirs_.root() + "/missing.sxcu", "missing.sxcu"},
         }) {
        SCOPED_TRACE(c.path);
        try {
            store_.Import(c.path);
            ADD_FAILURE() << "imported";
        } catch (const QuillError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error));
        }
    }
    EXPECT_EQ(ReadFileBytes(folder_ + "h.sxcu"), before);
    // No partly written or extra file is left beside the stored one.
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"h.sxcu"});
}

TEST_F(UploaderStoreTest, ABrokenStoredFileIsReportedAndTheOthersStillListed) {
    store_.Import(WriteTempFile(
        "g.sxcu", R"({"Name": "ok", "RequestURL": "http://h/", "FileFormName": "f"})"));
    // Written straight into the folder, bypassing the import checks.
    WriteFileAtomic(folder_ + "broken.sxcu", "{", 0600);
    WriteFileAtomic(folder_ + "notes.txt", "not an uploader", 0600);
    std::vector<std::string> problems;
    // Problems go into the vector given, while the readable entries are still returned.
    const auto entries = store_.List(&problems);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].serviceName, "ok");
    // There is only one problem because notes.txt lacks the .sxcu ending and is passed over rather
    // than reported.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("broken.sxcu: Uploader file: not valid JSON"));
}

TEST_F(UploaderStoreTest, AMissingFolderListsNothing) {
    // Nothing has been imported, so the folder does not exist yet; List gives an empty result
    // instead of throwing.
    EXPECT_TRUE(store_.List().empty());
}

}  // namespace
}  // namespace quill
