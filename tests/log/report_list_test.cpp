/*
 * Checks ListViewSaveXml and ListViewLoadXml, which write a ReportList as text made of LVItem
 * blocks, one element line per column, and read it back line by line. The save tests pin the exact
 * bytes. The load cases feed forms other writers may have left and record the rows and result they
 * give. The escape cases save a value that would break the format and check that it reads back as
 * given while the rows around it stay unchanged. LogList builds a list with the log's four
 * captions, which also serve as element tags.
 */
#include "log/report_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/case_name.h"
#include "fixtures/user_dirs.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/text_codec.h"

namespace quill {
namespace {

using Rows = std::vector<std::vector<std::string>>;
const std::vector<std::string> kColumns = {"Date", "Filename", "Comment", "URL"};

// The rows are taken by value and moved into the list.
ReportList LogList(Rows rows = {}) {
    return ReportList{kColumns, std::move(rows)};
}

using ReportListTest = testing::UserDirsTest;

// Each row is six CRLF lines: the opening marker, one indented element per column with the caption
// as its tag, and the closing marker. Empty values give empty elements.
TEST_F(ReportListTest, WritesSixCrLfLinesPerRowWithTheColumnCaptionsAsTags) {
    ReportList list = LogList({{"d1", "f1", "", "u1"}, {"d2", "f2", "c2", ""}});
    list.columns[1] = "File";  // the tags come from the columns, not from fixed texts
    const std::string path = dirs_.tempDir() + "/SendLog.log";
    ListViewSaveXml(list, path);
    EXPECT_EQ(ReadFileBytes(path),
              "<LVItem>\r\n  <Date>d1</Date>\r\n  <File>f1</File>\r\n  <Comment></Comment>\r\n"
              "  <URL>u1</URL>\r\n</LVItem>\r\n"
              "<LVItem>\r\n  <Date>d2</Date>\r\n  <File>f2</File>\r\n  <Comment>c2</Comment>\r\n"
              "  <URL></URL>\r\n</LVItem>\r\n");
}

// Saving no rows truncates the old contents to zero bytes. Loading that file is a success that
// clears the row the list held.
TEST_F(ReportListTest, NoRowsGiveAZeroByteFileThatLoadsAsNoRows) {
    const std::string path = WriteTempFile("SendLog.log", "old contents");
    ListViewSaveXml(LogList(), path);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    ReportList back = LogList({{"kept?", "", "", ""}});
    EXPECT_EQ(ListViewLoadXml(back, path), ListLoadResult::Loaded);
    EXPECT_TRUE(back.rows.empty());
}

// A missing file returns NoFile and leaves the rows as they were. A directory in its place throws
// FileError instead.
TEST_F(ReportListTest, MissingFileLeavesTheRowsAndUnreadableFileThrows) {
    ReportList list = LogList({{"d", "f", "c", "u"}});
    EXPECT_EQ(ListViewLoadXml(list, dirs_.tempDir() + "/none.log"), ListLoadResult::NoFile);
    EXPECT_EQ(list.rows.size(), 1u);
    std::filesystem::create_directory(dirs_.tempDir() + "/dir.log");
    EXPECT_THROW(ListViewLoadXml(list, dirs_.tempDir() + "/dir.log"), FileError);
}

// File text as another program or an older version may have left it, and what it reads as.
struct LoadCase {
    // name is printed by PrintTo and bytes are the raw file contents. result and rows are the
    // expected load outcome.
    const char* name;
    std::string bytes;
    ListLoadResult result;
    Rows rows;
};
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadTest : public ReportListTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, ReadsRowsAsTheLineReaderSeesThem) {
    const LoadCase& c = GetParam();
    // The list starts with an "old" row, so each case shows whether loading replaced it. Damaged
    // cases expect no rows, so a damaged load clears the old row too.
    ReportList list = LogList({{"old", "", "", ""}});
    EXPECT_EQ(ListViewLoadXml(list, WriteTempFile("SendLog.log", c.bytes)), c.result);
    EXPECT_EQ(list.rows, c.rows);
}

const std::string kRow1 =
    "<LVItem>\r\n  <Date>d1</Date>\r\n  <Filename>f1</Filename>\r\n  <Comment>c1</Comment>\r\n"
    "  <URL>u1</URL>\r\n</LVItem>\r\n";

// A value ends at the first closing tag on its line. In the URL-tag case the expected URL stays
// empty, although a later line holds u. Markers and tags match in any case, and bare LF line ends
// work. Lines outside blocks and unknown elements are ignored, and missing columns come back
// empty. CDATA wrappers are removed, and Windows-1252 and UTF-16 with a byte order mark are read.
// Blank lines give no rows. Unbalanced, misordered or same-line markers, text without blocks, and
// a NUL all give Damaged.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTest,
    ::testing::Values(
        LoadCase{"WrittenForm",
                 kRow1 + kRow1,
                 ListLoadResult::Loaded,
                 {{"d1", "f1", "c1", "u1"}, {"d1", "f1", "c1", "u1"}}},
        LoadCase{"CommentHoldingItsClosingTagIsCutBeforeIt",
                 "<LVItem>\r\n<Date>d</Date>\r\n<Comment>a</Comment>b</Comment>\r\n"
                 "<URL>u</URL>\r\n</LVItem>\r\n",
                 ListLoadResult::Loaded,
                 {{"d", "", "a", "u"}}},
        LoadCase{"CommentHoldingUrlTagTakesTheUrlFromTheCommentLine",
                 "<LVItem>\r\n<Date>d</Date>\r\n<Comment>see <URL>x</Comment>\r\n"
                 "<URL>u</URL>\r\n</LVItem>\r\n",
                 ListLoadResult::Loaded,
                 {{"d", "", "see <URL>x", ""}}},
        LoadCase{"LowerCaseMarkersAndTags",
                 "<lvitem>\n  <date>d</date>\n  <filename>f</filename>\n  <comment>c</comment>\n"
                 "  <url>u</url>\n</lvitem>\n",
                 ListLoadResult::Loaded,
                 {{"d", "f", "c", "u"}}},
        LoadCase{"ExtraLinesAndElementsAreIgnored",
                 "header\r\n<LVItem>\r\n  <Extra>x</Extra>\r\n  <URL>u</URL>\r\n</LVItem>\r\n"
                 "between\r\n<LVItem>\r\n  <Date>d</Date>\r\n</LVItem>\r\ntrailer\r\n",
                 ListLoadResult::Loaded,
                 {{"", "", "", "u"}, {"d", "", "", ""}}},
        LoadCase{"CDataMarkersAreRemoved",
                 "<LVItem>\r\n  <Comment><![CDATA[a&b]]></Comment>\r\n</LVItem>\r\n",
                 ListLoadResult::Loaded,
                 {{"", "", "a&b", ""}}},
        LoadCase{"Windows1252Text",
                 "<LVItem>\r\n  <Filename>caf\xE9</Filename>\r\n</LVItem>\r\n",
                 ListLoadResult::Loaded,
                 {{"", "caf\xC3\xA9", "", ""}}},
        LoadCase{"Utf16WithByteOrderMark",
                 EncodeText("<LVItem>\n<URL>u</URL>\n</LVItem>\n", TextEncoding::Utf16LE),
                 ListLoadResult::Loaded,
                 {{"", "", "", "u"}}},
        LoadCase{"BlankLinesOnly", "\r\n  \r\n", ListLoadResult::Loaded, {}},
        LoadCase{"MoreOpeningThanClosingMarkers",
                 kRow1 + "<LVItem>\r\n  <Date>d</Date>\r\n",
                 ListLoadResult::Damaged,
                 {}},
        LoadCase{"MarkersInTheWrongOrder",
                 "</LVItem>\r\n<LVItem>\r\n" + kRow1,
                 ListLoadResult::Damaged,
                 {}},
        LoadCase{"BothMarkersOnOneLine",
                 "<LVItem><Date>d</Date></LVItem>\r\n",
                 ListLoadResult::Damaged,
                 {}},
        LoadCase{"TextWithoutRows", "not a log at all\r\n", ListLoadResult::Damaged, {}},
        LoadCase{
            "NulInsideTheText", kRow1 + std::string("\0", 1) + kRow1, ListLoadResult::Damaged, {}}),
    testing::CaseName());

// A value that would break the format, and what it reads back as. The rows around it and
// its other columns must read back unchanged.
struct EscapeCase {
    // column indexes Date, Filename, Comment, URL as 0 to 3. readBack is what that one cell must
    // load as.
    const char* name;
    size_t column;
    std::string value;
    std::string readBack;
};
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class EscapeTest : public ReportListTest, public ::testing::WithParamInterface<EscapeCase> {};

// The middle row's chosen cell is replaced, and the third row carries non-ASCII text. After the
// round trip the whole list must match, with only that cell changed to readBack.
TEST_P(EscapeTest, ValueStaysOnItsLineAndOtherRowsReadBackUnchanged) {
    const EscapeCase& c = GetParam();
    Rows rows = {{"d1", "f1", "c1", "http://a/1"},
                 {"d2", "f2", "c2", "http://a/2"},
                 {"d3", "f\xC3\xA9", "c3", "http://a/3"}};
    rows[1][c.column] = c.value;
    const std::string path = dirs_.tempDir() + "/SendLog.log";
    ListViewSaveXml(LogList(rows), path);
    ReportList back = LogList();
    ASSERT_EQ(ListViewLoadXml(back, path), ListLoadResult::Loaded);
    rows[1][c.column] = c.readBack;
    EXPECT_EQ(back.rows, rows);
}

// Each line break byte becomes one space, so CRLF gives two spaces. A NUL becomes a space. Any row
// marker or column tag, in any case, is broken by a space after its "<". "<!" and "]]>" get a
// space too, so CDATA removal on load cannot join "</Comm" and "ent>" into a closing tag. An
// invalid byte reads back as the replacement character.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTest,
    ::testing::Values(
        EscapeCase{"PlainTextWithBracketsIsKept", 2, "a < b ] c > d", "a < b ] c > d"},
        EscapeCase{"NonAsciiIsKept", 1, "\xE6\x97\xA5\xE6\x9C\xAC.png",
                   "\xE6\x97\xA5\xE6\x9C\xAC.png"},
        EscapeCase{"LineBreaksBecomeSpaces", 2, "one\r\ntwo\nthree\rfour", "one  two three four"},
        EscapeCase{"NulBecomesASpace", 1, std::string("a\0b", 3), "a b"},
        EscapeCase{"RowMarkersAreBrokenUp", 2, "x<LVItem>y</lvitem>z", "x< LVItem>y< /lvitem>z"},
        EscapeCase{"OwnClosingTagIsBrokenUp", 2, "a</Comment>b", "a< /Comment>b"},
        EscapeCase{"LaterColumnsTagIsBrokenUp", 2, "see <url>x</URL>", "see < url>x< /URL>"},
        EscapeCase{"EarlierColumnsTagInUrl", 3, "http://x/<Date>", "http://x/< Date>"},
        EscapeCase{"CDataMarkersAreBrokenUp", 2, "<![CDATA[x]]>", "<! [CDATA[x]] >"},
        EscapeCase{"MarkerJoinedByCDataRemovalIsBrokenUp", 2, "</Comm]]>ent>", "</Comm]] >ent>"},
        EscapeCase{"InvalidUtf8BecomesReplacementCharacter", 1,
                   "a\xFF"
                   "b",
                   "a\xEF\xBF\xBD"
                   "b"}),
    testing::CaseName());

}  // namespace
}  // namespace quill
