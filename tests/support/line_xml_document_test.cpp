/*
 * Tests LineXmlDocument, a line-by-line reader and writer of XML-like text kept in Data. AssignTS,
 * LoadFromStream and LoadFromFile fill Data. SetMainNode may first rewrite Data into one element
 * per line, then counts the lines that open and close the named tag and sets Nodes. LoadNode
 * selects one node's lines, and GetItem and its typed and case-exact variants read a child's value
 * from that selection. The W methods build Data line by line, and WSave writes it with CRLF line
 * ends in the encoding the last file was loaded in.
 */
#include "support/line_xml_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <utility>

#include "fixtures/case_name.h"
#include "fixtures/user_dirs.h"
#include "support/errors.h"
#include "support/file_io.h"

namespace quill {
namespace {

using Lines = std::vector<std::string>;

// One text located with SetMainNode, then read node by node.
struct LocateCase {
    const char* name;
    Lines text;
    std::string node;
    // How Data is rewritten before the tags are counted.
    XmlRewrite mode;
    // When set, a missing tag gives false and indented tag lines are not counted.
    bool strict;
    bool ignoreCase;
    bool result;
    uint32_t nodes;
    // Compared only when set, because rewriting modes change Data.
    std::optional<Lines> rewritten;     // Data after SetMainNode, when it matters
    std::vector<std::string> nodeData;  // GetNodeData(k) for k = 1..nodes
    std::vector<std::pair<int, std::pair<std::string, std::string>>> items;  // node, item, value
};

void PrintTo(const LocateCase& c, std::ostream* os) {
    *os << c.name;
}

class LocateTest : public ::testing::TestWithParam<LocateCase> {};

// Each case loads its text, locates the nodes, then checks node contents and item values.
TEST_P(LocateTest, LocatesNodesAndReadsItems) {
    const LocateCase& c = GetParam();
    LineXmlDocument xml;
    xml.AssignTS(c.text);
    EXPECT_EQ(xml.SetMainNode(c.node, c.mode, c.strict, c.ignoreCase), c.result);
    EXPECT_EQ(xml.Nodes, c.nodes);
    if (c.rewritten) {
        EXPECT_EQ(xml.Data, *c.rewritten);
    }
    for (size_t k = 0; k < c.nodeData.size(); ++k) {
        // Nodes are numbered from 1.
        EXPECT_EQ(xml.GetNodeData(static_cast<uint32_t>(k + 1)), c.nodeData[k]) << "node " << k + 1;
    }
    for (const auto& [node, item] : c.items) {
        // Items are read only after LoadNode has moved the selection to that node.
        xml.LoadNode(node);
        EXPECT_EQ(xml.GetItem(item.first), item.second)
            << "node " << node << " item " << item.first;
    }
}

// Each entry opens and closes on its own line, with children indented between them.
const Lines kLog = {"<LVItem>", "  <Date>d1</Date>", "  <URL>u1</URL>", "</LVItem>",
                    "<LVItem>", "  <Date>d2</Date>", "  <URL>u2</URL>", "</LVItem>"};

// Without strict, a missing tag gives true with no nodes; strict gives false. Opening and closing
// lines that do not pair up give false and no nodes. Each opening line starts a node that runs to
// the next closing line, so nested or one-line elements share lines. OneChildPerLine puts each
// child of a one-line answer on its own line and unwraps CDATA values, but empties Data for a text
// already on several lines. CutAfterClosingTags breaks lines after each closing tag and drops
// trailing text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocateTest,
    ::testing::Values(
        LocateCase{"LogLayout",
                   kLog,
                   "LVItem",
                   XmlRewrite::AsIs,
                   false,
                   true,
                   true,
                   2,
                   std::nullopt,
                   {"  <Date>d1</Date>  <URL>u1</URL>", "  <Date>d2</Date>  <URL>u2</URL>"},
                   {{2, {"url", "u2"}}, {2, {"URL", "u2"}}, {1, {"date", "d1"}}}},
        LocateCase{"UnpairedTagsFail",
                   {"<a>", "<a>", "<a>", "</a>", "</a>"},
                   "a",
                   XmlRewrite::AsIs,
                   false,
                   true,
                   false,
                   0,
                   std::nullopt,
                   {},
                   {}},
        LocateCase{"NoTagAtAllIsTrueWithoutNodes",
                   {"x", "y"},
                   "a",
                   XmlRewrite::AsIs,
                   false,
                   true,
                   true,
                   0,
                   std::nullopt,
                   {},
                   {}},
        LocateCase{"NoTagAtAllStrictIsFalse",
                   {"x", "y"},
                   "a",
                   XmlRewrite::AsIs,
                   true,
                   true,
                   false,
                   0,
                   std::nullopt,
                   {},
                   {}},
        LocateCase{"StrictIgnoresIndentedPair",
                   {"<a>", "x", "</a>", "  <a>", "y", "  </a>"},
                   "a",
                   XmlRewrite::AsIs,
                   true,
                   false,
                   true,
                   1,
                   std::nullopt,
                   {"x"},
                   {}},
        LocateCase{"AttributesAreNotOpeningTags",
                   {"<a id=1>", "<b>1</b>", "</a>"},
                   "a",
                   XmlRewrite::AsIs,
                   false,
                   true,
                   false,
                   0,
                   std::nullopt,
                   {},
                   {}},
        LocateCase{"ElementOnOneLineHasEmptyRange",
                   {"<a>x</a>"},
                   "a",
                   XmlRewrite::AsIs,
                   false,
                   true,
                   true,
                   1,
                   std::nullopt,
                   {""},
                   {{1, {"a", ""}}, {1, {"x", ""}}}},
        LocateCase{"OneLineElementsRunToNextClosingLine",
                   {"<a>x</a>", "<b>1</b>", "<a>y</a>"},
                   "a",
                   XmlRewrite::AsIs,
                   false,
                   true,
                   true,
                   2,
                   std::nullopt,
                   {"<b>1</b>", ""},
                   {{1, {"b", "1"}}}},
        LocateCase{"CaseMattersWithoutIgnoreCase",
                   {"<A>", "<b>1</b>", "</A>"},
                   "a",
                   XmlRewrite::AsIs,
                   false,
                   false,
                   true,
                   0,
                   std::nullopt,
                   {},
                   {}},
        LocateCase{"TTExpandsOneLineAnswer",
                   {"<upload><links><original>A</original><imgur_page>B</imgur_page></links>"
                    "</upload>"},
                   "links",
                   XmlRewrite::OneChildPerLine,
                   false,
                   true,
                   true,
                   1,
                   Lines{"<links>", "<original>A</original>", "<imgur_page>B</imgur_page>",
                         "</upload><//upload>", "</links>"},
                   {},
                   {{1, {"original", "A"}}, {1, {"imgur_page", "B"}}}},
        LocateCase{"TTTakesCDataValues",
                   {"<a><b>1</b><c><![CDATA[x y]]></c></a>"},
                   "a",
                   XmlRewrite::OneChildPerLine,
                   false,
                   true,
                   true,
                   1,
                   Lines{"<a>", "<b>1</b>", "<c>x y</c>", "</a>"},
                   {},
                   {{1, {"c", "x y"}}}},
        LocateCase{"TTDropsMultiLineElements",
                   {"<links>", "<original>A</original>", "</links>"},
                   "links",
                   XmlRewrite::OneChildPerLine,
                   false,
                   true,
                   false,
                   0,
                   Lines{},
                   {},
                   {}},
        LocateCase{"TTStopsAtUnclosedTag",
                   {"<a><b>1</b>x<y</a>"},
                   "a",
                   XmlRewrite::OneChildPerLine,
                   false,
                   true,
                   true,
                   1,
                   Lines{"<a>", "<b>1</b>", "</a>"},
                   {},
                   {{1, {"b", "1"}}}},
        LocateCase{"TTTextBetweenChildrenJoinsNextTag",
                   {"<a>junk<b>1</b></a>"},
                   "a",
                   XmlRewrite::OneChildPerLine,
                   false,
                   true,
                   true,
                   1,
                   Lines{"<a>", "junk<b>1</unk<b>", "1</b></</b>", "</a>"},
                   {},
                   {{1, {"b", ""}}}},
        LocateCase{"TTChildWithoutCloserLeavesTheRestToTheNextTag",
                   {"<a><b>1<c>2<d>3</a>"},
                   "a",
                   XmlRewrite::OneChildPerLine,
                   false,
                   true,
                   true,
                   1,
                   Lines{"<a>", "<b>1</b>", "1<c>2</<c>", "2<d></<d>", "</a>"},
                   {},
                   {{1, {"c", ""}}}},
        LocateCase{"TTUnendedCDataGivesAnEmptyValue",
                   {"<a><b><![CDATA[xy<c>1</c></a>"},
                   "a",
                   XmlRewrite::OneChildPerLine,
                   false,
                   true,
                   true,
                   1,
                   Lines{"<a>", "<b></b>", "xy<c>1</y<c>", "1</c></</c>", "</a>"},
                   {},
                   {{1, {"b", ""}}}},
        LocateCase{"TTSkipsThroughTheChildsOwnCloser",
                   {"<a><b>1</b><c>2</b></c><d>3</d><e><![CDATA[4]]]></e></a>"},
                   "a",
                   XmlRewrite::OneChildPerLine,
                   false,
                   true,
                   true,
                   1,
                   Lines{"<a>", "<b>1</b>", "<c>2</c>", "<d>3</d>", "<e>4</e>", "</a>"},
                   {},
                   {{1, {"d", "3"}}, {1, {"e", "4"}}}},
        LocateCase{"GoogleSplitsElementsOnOneLine",
                   {"<e><t>1</t></e><e><t>2</t></e>tail"},
                   "e",
                   XmlRewrite::CutAfterClosingTags,
                   false,
                   true,
                   true,
                   2,
                   Lines{"<e>", "<t>1</t>", "</e>", "<e>", "<t>2</t>", "</e>"},
                   {},
                   {{1, {"t", "1"}}, {2, {"t", "2"}}}},
        LocateCase{"NestedSameNameStartsNodeEach",
                   {"<a>", "<a>", "<v>1</v>", "</a>", "</a>"},
                   "a",
                   XmlRewrite::AsIs,
                   false,
                   true,
                   true,
                   2,
                   std::nullopt,
                   {"<a><v>1</v>", "<v>1</v>"},
                   {}}),
    testing::CaseName());

// A single line, the item asked for and the value GetItem should give.
struct ItemCase {
    const char* name;
    std::string line;
    std::string item;
    std::string value;
};

void PrintTo(const ItemCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemTest, ReadsValueFromFirstLineOfSelection) {
    LineXmlDocument xml;
    // The second line holds the other tag, so finding it would show that more than the first line
    // was searched.
    xml.AssignTS({GetParam().line, "<other>not this</other>"});
    // A fresh instance selects 0 ... 0: only the first line is searched.
    EXPECT_EQ(xml.GetItem(GetParam().item), GetParam().value);
}

// The value is the text between the first opening tag on the line and the next closing tag,
// matched without regard to case. Entities and spaces are kept. A missing closing tag gives an
// empty value. GetItem strips only an upper-case CDATA marker, so a lower-case one stays in the
// value.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemTest,
    ::testing::Values(ItemCase{"CData", "<v><![CDATA[a b]]></v>", "v", "a b"},
                      ItemCase{"EmptyCData", "<v><![CDATA[]]></v>", "v", ""},
                      ItemCase{"NoClosingTag", "<v>text", "v", ""},
                      ItemCase{"CaseIgnored", "<V>x</v>", "v", "x"},
                      ItemCase{"SpacesAndEntitiesKept", "<v> a&amp;b </v>", "v", " a&amp;b "},
                      ItemCase{"RestOfLineIgnored", "<v>1</v><v>2</v>", "v", "1"},
                      ItemCase{"CDataMarkersMatchedExactly", "<v><![cdata[x]]></v>", "v",
                               "<![cdata[x"},
                      ItemCase{"SecondLineNotSearched", "<w>1</w>", "other", ""}),
    testing::CaseName());

// Answers built to make the reader slow: many children on one line, children whose
// closing tags never come, many opening lines.
TEST(LineXmlDocument, LongCraftedTextsGiveTheSameValues) {
    // Twenty thousand children on one line must still be split into one line each.
    std::string line = "<upload><links>";
    for (int i = 0; i < 20000; ++i) {
        line += "<x>1</x>";
    }
    line += "<original>A</original></links></upload>";
    LineXmlDocument answer;
    answer.AssignTS({line});
    EXPECT_TRUE(answer.SetMainNode("links", XmlRewrite::OneChildPerLine, false, true));
    answer.LoadNode(1);
    // The selection spans every child line, so the last child, original, is found as well as the
    // first.
    EXPECT_EQ(answer.GetItem("x"), "1");
    EXPECT_EQ(answer.GetItem("original"), "A");
    EXPECT_EQ(answer.Data.size(), 20004u);  // the closing line of "upload" is a child too

    // Ten thousand children whose closing tags never come.
    std::string unclosed = "<links>";
    for (int i = 0; i < 10000; ++i) {
        unclosed += "<y" + std::to_string(i) + ">";
    }
    LineXmlDocument open;
    open.AssignTS({unclosed + "</links>"});
    EXPECT_TRUE(open.SetMainNode("links", XmlRewrite::OneChildPerLine, false, true));
    // Each unclosed child gets a closing tag on its own line. The count is 10000 children plus the
    // opening and closing links lines, which puts child y4 at index 5.
    ASSERT_EQ(open.Data.size(), 10002u);
    EXPECT_EQ(open.Data[5], "<y4></y4>");
    EXPECT_EQ(open.Data[10000], "<y9999></y9999>");

    // Twenty thousand opening lines against one closing line do not pair, so locating fails.
    Lines log(20000, "<LVItem>");
    log.push_back("  <URL>u</URL>");
    log.push_back("</LVItem>");
    LineXmlDocument unpaired;
    unpaired.AssignTS(log);
    EXPECT_FALSE(unpaired.SetMainNode("LVItem", XmlRewrite::AsIs, false, true));
    // Growing the list to 40001 lines adds 19999 closing lines, making 20000 of each.
    log.resize(20002 + 19999, "</LVItem>");
    LineXmlDocument paired;
    paired.AssignTS(log);
    ASSERT_TRUE(paired.SetMainNode("LVItem", XmlRewrite::AsIs, false, true));
    ASSERT_EQ(paired.Nodes, 20000u);
    // Every opening line starts a node that runs to the first closing line.
    EXPECT_EQ(paired.GetNodeData(20000), "  <URL>u</URL>");
    // Node 1 joins the 19999 later opening lines, 8 bytes each, with the 14-byte URL line.
    EXPECT_EQ(paired.GetNodeData(1).size(), 19999u * 8 + 14);
    paired.LoadNode(1);
    // The item is found past 19999 lines of the selection.
    EXPECT_EQ(paired.GetItem("url"), "u");
}

TEST(LineXmlDocument, ThreeOpeningTwoClosingLeavesSelectionUnchanged) {
    LineXmlDocument xml;
    xml.AssignTS({"<a>", "<v>1</v>", "</a>"});
    ASSERT_TRUE(xml.SetMainNode("a", XmlRewrite::AsIs, false, true));
    xml.LoadNode(1);
    xml.AssignTS({"<a>", "<v>x</v>", "<a>", "<a>", "</a>", "</a>"});
    // Three opening lines against two closing lines fail. Nodes drops to 0, but the selection made
    // on the first text stays.
    EXPECT_FALSE(xml.SetMainNode("a", XmlRewrite::AsIs, false, true));
    EXPECT_EQ(xml.Nodes, 0u);
    xml.LoadNode(1);
    // Still lines 1 ... 1 from the first text's node.
    EXPECT_EQ(xml.GetItem("v"), "x");
    // Node numbers below 1 leave the selection as it was.
    xml.LoadNode(0);
    xml.LoadNode(-3);
    EXPECT_EQ(xml.GetItem("v"), "x");
}

// GetItemCase matches the tag's case exactly but strips a lower-case CDATA marker, while GetItem
// with the same text keeps the marker in the value.
TEST(LineXmlDocument, CaseExactGettersMatchTagsExactlyButCDataLoosely) {
    LineXmlDocument xml;
    xml.AssignTS({"<Val><![cdata[x]]></Val>"});
    EXPECT_EQ(xml.GetItemCase("Val"), "x");
    EXPECT_EQ(xml.GetItemCase("val"), "");
    EXPECT_EQ(xml.GetItem("val"), "<![cdata[x");
}

// The value must parse as a whole. Trailing letters, a value beyond 32 bits for GetItemInt and an
// empty value all give 0. A tag whose case differs gives 0 from the case-exact getter.
TEST(LineXmlDocument, IntegerGettersTakeWholeStringsOnly) {
    LineXmlDocument xml;
    xml.AssignTS({"<r>", "<a>12x</a>", "<b>-5</b>", "<c>4294967296</c>", "<d></d>", "</r>"});
    ASSERT_TRUE(xml.SetMainNode("r", XmlRewrite::AsIs, false, true));
    xml.LoadNode(1);
    EXPECT_EQ(xml.GetItemInt("a"), 0);
    EXPECT_EQ(xml.GetItemInt("b"), -5);
    EXPECT_EQ(xml.GetItemInt("c"), 0);
    EXPECT_EQ(xml.GetItemInt64("c"), 4294967296LL);
    EXPECT_EQ(xml.GetItemInt("d"), 0);
    EXPECT_EQ(xml.GetItemIntCase("B"), 0);
    EXPECT_EQ(xml.GetItemInt64Case("b"), -5);
}

TEST(LineXmlDocument, GetNodeDataJoinsLinesAndClearDataKeepsSelection) {
    LineXmlDocument xml;
    xml.AssignTS({"<n>", "a", "b", "</n>"});
    ASSERT_TRUE(xml.SetMainNode("n", XmlRewrite::AsIs, false, false));
    // Node lines are joined with no separator.
    EXPECT_EQ(xml.GetNodeData(1), "ab");
    xml.ClearData();
    EXPECT_EQ(xml.Nodes, 0u);
    EXPECT_TRUE(xml.Data.empty());
    // With Data empty, locating fails even without strict, unlike a text that merely lacks the
    // tag.
    EXPECT_FALSE(xml.SetMainNode("n", XmlRewrite::AsIs, false, false));
}

// Each nesting level indents two spaces more. The last WAddChild argument chooses whether the
// value is wrapped in CDATA.
TEST(LineXmlDocument, WriterProducesTheLineLayout) {
    LineXmlDocument xml;
    xml.WNew();
    xml.WOpenNode("log");
    xml.WOpenSubNode("r");
    xml.WAddChild("f", "v", true);
    xml.WAddChild("g", "w", false);
    xml.WCloseSubNode("r");
    xml.WCloseNode("log");
    EXPECT_EQ(xml.Data, (Lines{"<log>", "  <r>", "    <f><![CDATA[v]]></f>", "    <g>w</g>",
                               "  </r>", "</log>"}));
}

// The first stream starts with a byte-order mark and uses two bytes per character. It is
// converted, and its carriage return and line feed end one line.
TEST(LineXmlDocument, LoadFromStreamDecodesAndSplits) {
    LineXmlDocument xml;
    std::istringstream in(std::string("\xFF\xFE<\0a\0>\0\r\0\n\0x\0", 14));
    in.get();  // the stream is rewound first
    xml.LoadFromStream(in);
    EXPECT_EQ(xml.Data, (Lines{"<a>", "x"}));

    // A byte that is not UTF-8 is read in a single-byte encoding and kept as UTF-8. Lone CR, lone
    // LF and CRLF each end a line, and a final line end adds no empty line.
    std::istringstream latin("caf\xE9\rb\nc\r\n");
    xml.LoadFromStream(latin);
    EXPECT_EQ(xml.Data, (Lines{"caf\xC3\xA9", "b", "c"}));
}

// A read that throws leaves Data empty instead of keeping the old lines.
TEST(LineXmlDocument, LoadFromStreamFailureEmptiesData) {
    LineXmlDocument xml;
    xml.AssignTS({"keep?"});
    struct FailingBuffer : std::streambuf {
        int_type underflow() override { throw std::runtime_error("device gone"); }
    } buffer;
    std::istream broken(&buffer);
    xml.LoadFromStream(broken);
    EXPECT_TRUE(xml.Data.empty());
}

using LineXmlDocumentFileTest = testing::UserDirsTest;

// Every line, the last included, ends with CRLF, and UTF-8 is used when nothing was loaded.
TEST_F(LineXmlDocumentFileTest, SaveWritesCrLfInTheLoadedEncoding) {
    LineXmlDocument xml;
    xml.AssignTS({"<a>", "é"});
    const std::string plain = dirs_.tempDir() + "/plain.xml";
    xml.WSave(plain);
    EXPECT_EQ(ReadFileBytes(plain), "<a>\r\n\xC3\xA9\r\n");

    const std::string utf16 = WriteTempFile("u16.xml", std::string("\xFE\xFF\0x", 4));
    // After a file with a byte-order mark is loaded, WSave writes the mark and the same two-byte
    // form back.
    xml.LoadFromFile(utf16);
    xml.WSave(utf16);
    EXPECT_EQ(ReadFileBytes(utf16), std::string("\xFE\xFF\0x\0\r\0\n", 8));

    const std::string latin = WriteTempFile("latin.xml", "caf\xE9");
    // A single-byte file is saved as UTF-8 unless an encoding is passed.
    xml.LoadFromFile(latin);
    xml.WSave(latin);
    EXPECT_EQ(ReadFileBytes(latin), "caf\xC3\xA9\r\n");
    xml.WSave(latin, TextEncoding::Windows1252);
    EXPECT_EQ(ReadFileBytes(latin), "caf\xE9\r\n");

    xml.WNew();
    // Empty Data gives an empty file with no line end.
    xml.WSave(latin);
    EXPECT_EQ(ReadFileBytes(latin), "");
}

// A missing file throws FileError and keeps Data, and a save into a missing folder throws too.
TEST_F(LineXmlDocumentFileTest, FileErrorsPropagateAndKeepData) {
    LineXmlDocument xml;
    xml.AssignTS({"kept"});
    EXPECT_THROW(xml.LoadFromFile(dirs_.tempDir() + "/missing.xml"), FileError);
    EXPECT_EQ(xml.Data, (Lines{"kept"}));
    EXPECT_THROW(xml.WSave(dirs_.tempDir() + "/no/folder/x.xml"), FileError);
}

}  // namespace
}  // namespace quill
