/*
 * Exercises IniFileStore, the INI-file key-value store: where its default file lives, that its
 * file ends up owner-only, that Flush rewrites the file while keeping lines it does not own, and
 * that any value bytes survive a write and a read. Each test flushes and then opens a new
 * IniFileStore on the same path to see what reached the disk. A file that fails to load is
 * reported through loadError and is not overwritten.
 */
#include "settings/ini_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fixtures/user_dirs.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/text_codec.h"

namespace quill {
namespace {

using IniFileStoreTest = testing::UserDirsTest;

TEST_F(IniFileStoreTest, DefaultPathIsUnderConfigHome) {
    EXPECT_EQ(IniFileStore::DefaultPath(),
              dirs_.configHome() + "/QuilletUploader/QuilletUploader.ini");
}

TEST_F(IniFileStoreTest, NewFileIsOwnerOnlyAndRoundTrips) {
    const std::string path = IniFileStore::DefaultPath();
    {
        IniFileStore store(path);
        // Read on a fresh file returns an empty optional.
        EXPECT_FALSE(store.Read("QuilletUploader", "ComboBox1_ItemIndex"));
        store.Write("QuilletUploader", "ComboBox1_ItemIndex", "1");
        // Leading and trailing spaces, '=', a backslash and a newline must all come back exactly.
        store.Write("QuilletUploader", "FolderEdit_Text", " a=b\\c\nd ");
        store.Write("Endpoints", "ImgurApiKey", "k");
        store.Flush();
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the permission bits are compared; the newly created file has mode 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    IniFileStore again(path);
    EXPECT_EQ(again.Read("QuilletUploader", "ComboBox1_ItemIndex"), "1");
    EXPECT_EQ(again.Read("QuilletUploader", "FolderEdit_Text"), " a=b\\c\nd ");
    EXPECT_EQ(again.Read("Endpoints", "ImgurApiKey"), "k");
    // Keys belong to their section: the same name under Endpoints is absent.
    EXPECT_FALSE(again.Read("Endpoints", "ComboBox1_ItemIndex"));
}

// The file holds API keys: one made readable by others beforehand is owner-only once
// written again.
TEST_F(IniFileStoreTest, FileReadableByOthersBecomesOwnerOnlyWhenWritten) {
    const std::string path = WriteTempFile("o.ini", "[Endpoints]\nHomePage=http://h/\n");
    // The file is widened to 0644 first, so the test shows the write narrowing it again.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    IniFileStore store(path);
    store.Write("Endpoints", "ImgurApiKey", "secret");
    store.Flush();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(IniFileStore(path).Read("Endpoints", "ImgurApiKey"), "secret");
}

TEST_F(IniFileStoreTest, KeepsOtherEntriesAndCommentsOnSave) {
    const std::string path =
        WriteTempFile("o.ini",
                      "; kept\r\n[Endpoints]\r\nHomePage = http://h/\r\n"
                      "junk line\r\n[QuilletUploader]\r\nPopupMenu2_Tag=0\r\n");
    IniFileStore store(path);
    EXPECT_EQ(store.Read("Endpoints", "HomePage"), " http://h/");
    store.Write("QuilletUploader", "PopupMenu2_Tag", "1");
    store.Flush();
    // The comment and the line without '=' survive; CRLF line ends become LF.
    EXPECT_EQ(ReadFileBytes(path),
              "; kept\n[Endpoints]\nHomePage= http://h/\njunk line\n[QuilletUploader]\n"
              "PopupMenu2_Tag=1\n");
}

TEST_F(IniFileStoreTest, EverySavedLineReadsBackAsItWas) {
    const struct {
        const char* what;
        std::string text;
        std::string saved;
    } cases[] = {
        {"lines without a name", "=x\n==\\y\n[QuilletUploader]\n =z\nPopupMenu2_Tag=0\n",
         "=x\n==\\y\n[QuilletUploader]\n =z\nPopupMenu2_Tag=0\n"},
        {"text that begins with U+FEFF", std::string("\xFF\xFE\xFF\xFE;\0\n\0", 8),
         "\xEF\xBB\xBF\xEF\xBB\xBF;\n[QuilletUploader]\nPopupMenu2_Tag=0\n"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteTempFile("o.ini", c.text);
        // The second pass loads the file the first pass wrote, so a saved file must save to the
        // same bytes again.
        for (int save = 0; save < 2; ++save) {
            IniFileStore store(path);
            store.Write("QuilletUploader", "PopupMenu2_Tag", "0");
            store.Flush();
            EXPECT_EQ(ReadFileBytes(path), c.saved) << c.what << ", save " << save + 1;
        }
    }
}

TEST_F(IniFileStoreTest, AnyValueBytesComeBackAndLeaveTheOtherValuesAlone) {
    const std::string path = IniFileStore::DefaultPath();
    const struct {
        const char* name;
        std::string value;
    } values[] = {
        {"Accented", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"StrayByte",
         "a\xFF"
         "b"},
        {"CutSequence", "x\xE2\x82"},
        {"Nul", std::string("before\0after", 12)},
        {"EscapeLookalike", "C:\\x41\\n"},
    };
    {
        IniFileStore store(path);
        for (const auto& v : values) {
            store.Write("QuilletUploader", v.name, v.value);
        }
        store.Write("Endpoints", "HomePage", "http://h\xC3\xBC/");
        store.Flush();
    }
    const std::string bytes = ReadFileBytes(path);
    // However the values are encoded, the file stays valid UTF-8 with no NUL byte, yet each value
    // reads back unchanged.
    EXPECT_TRUE(IsValidUtf8(bytes));
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    IniFileStore again(path);
    for (const auto& v : values) {
        EXPECT_EQ(again.Read("QuilletUploader", v.name), v.value) << v.name;
    }
    EXPECT_EQ(again.Read("Endpoints", "HomePage"), "http://h\xC3\xBC/");
}

TEST_F(IniFileStoreTest, RepeatedSectionHeadersShareOneSection) {
    std::string text;
    // 3000 distinct sections, then a second [S7] whose entry joins the first S7 instead of hiding
    // it.
    for (int i = 0; i < 3000; ++i) {
        text += "[S" + std::to_string(i) + "]\nv=" + std::to_string(i) + "\n";
    }
    text += "[S7]\nw=late\n";
    IniFileStore store(WriteTempFile("many.ini", text));
    EXPECT_EQ(store.Read("S2999", "v"), "2999");
    EXPECT_EQ(store.Read("S7", "v"), "7");
    EXPECT_EQ(store.Read("S7", "w"), "late");
    EXPECT_FALSE(store.Read("S3000", "v"));
}

TEST_F(IniFileStoreTest, UnreadableFileIsReportedAndNeverOverwritten) {
    // A file of 1 MiB plus one byte is not loaded; the store keeps the error, and Flush throws
    // instead of replacing the file.
    const std::string path = WriteTempFile("big.ini", std::string(1024 * 1024 + 1, 'x'));
    IniFileStore store(path);
    EXPECT_FALSE(store.loadError().empty());
    store.Write("QuilletUploader", "PopupMenu2_Tag", "1");
    EXPECT_THROW(store.Flush(), QuillError);
    EXPECT_EQ(ReadFileBytes(path).size(), 1024u * 1024u + 1u);
}

}  // namespace
}  // namespace quill
