/*
 * Reads and writes XML-like text kept as a vector of lines in TLibXML. Loading decodes bytes into
 * Data and records the encoding that WSave falls back to. SetMainNode may first rewrite Data so
 * each child of a node sits on its own line, then records every node's inner line range. LoadNode
 * selects one range, which the GetItem family searches, and it does nothing while Nodes is 0. The
 * W methods append indented lines, which WSave writes with CR LF after each.
 */
#include "support/library_xml.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "support/file_io.h"
#include "support/text_search.h"

namespace quill {

namespace {

std::string OpenTag(const std::string& name) {
    return "<" + name + ">";
}
std::string CloseTag(const std::string& name) {
    return "</" + name + ">";
}

// Copies, from S onwards, each child element of `S` as a line "<child>value</child>".
void ExpandChildren(std::string s, std::vector<std::string>& out) {
    // Each pass takes the tag up to the first '>', reads its value and drops s through the child's
    // closing tag: "<a>1</a><b><![CDATA[x]]></b>" gives "<a>1</a>" and then "<b>x</b>".
    while (!s.empty() && ContainsText(s, "<")) {
        size_t gt = s.find('>');
        if (gt == std::string::npos) {
            return;
        }
        std::string tag = s.substr(0, gt + 1);
        std::string childName = tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : std::string();
        std::string childClose = CloseTag(childName);
        s.erase(0, gt + 1);
        std::string value;
        if (s.starts_with("<![CDATA[")) {
            s.erase(0, 9);
            size_t end = s.find("]]");
            // The CDATA markers never reach the output line, and with no "]]" after the opening
            // marker the value is empty.
            value = end == std::string::npos ? std::string() : s.substr(0, end);
        } else {
            size_t end = s.find('<');
            value = end == std::string::npos ? std::string() : s.substr(0, end);
        }
        out.push_back(tag + value + childClose);
        DeleteThrough(childClose, s);
    }
}

// xmTT_: every line that holds a whole element `name` becomes the opening line, one line
// per child and the closing line. Other lines are dropped.
std::vector<std::string> ExpandSingleLineNodes(const std::vector<std::string>& data,
                                               const std::string& name) {
    const std::string open = OpenTag(name);
    const std::string close = CloseTag(name);
    std::vector<std::string> out;
    for (const std::string& line : data) {
        // Both tags of `name` must be on the same line. Text before the opening tag is dropped and
        // every closing tag of `name` is removed, leaving just the children.
        if (!ContainsText(line, open) || !ContainsText(line, close)) {
            continue;
        }
        out.push_back(open);
        std::string s = line;
        DeleteThrough(open, s);
        RemoveAllText(s, close);
        ExpandChildren(std::move(s), out);
        out.push_back(close);
    }
    return out;
}

// xmGoogle_: cuts the text after every closing tag of `name` (dropping what follows the
// last one), then expands as xmTT_.
std::vector<std::string> SplitAndExpandNodes(const std::vector<std::string>& data,
                                             const std::string& name) {
    // Joining with CR LF lets SplitLines restore the old breaks, and one more break follows each
    // closing tag. "<n><a>1</a></n><n><a>2</a></n>tail" is cut into two lines of one element each,
    // and "tail" is lost.
    std::string text;
    for (const std::string& line : data) {
        text += line;
        text += "\r\n";
    }
    const std::string close = CloseTag(name);
    std::string joined;
    for (size_t pos = 0, found; (found = text.find(close, pos)) != std::string::npos;
         pos = found + close.size()) {
        joined.append(text, pos, found + close.size() - pos);
        joined += "\r\n";
    }
    return ExpandSingleLineNodes(SplitLines(joined), name);
}

bool Matches(const std::string& line, const std::string& tag, bool strict) {
    return strict ? line == tag : ContainsText(line, tag);
}

const std::string* FirstLineHolding(const std::vector<std::string>& lines, const std::string& tag) {
    for (const std::string& line : lines) {
        if (ContainsText(line, tag)) {
            return &line;
        }
    }
    return nullptr;
}

template <typename Int>
Int ToInt(const std::string& value) {
    long long parsed = 0;
    // Text that ParseWholeInt64 rejects and values outside Int both give 0, so "3000000000" read
    // as int32_t is 0, the same as a real zero.
    if (!ParseWholeInt64(value, parsed) || parsed < std::numeric_limits<Int>::min() ||
        parsed > std::numeric_limits<Int>::max()) {
        return 0;
    }
    return static_cast<Int>(parsed);
}

}  // namespace

void TLibXML::ReplaceData(const DecodedText& decoded) {
    Data = SplitLines(decoded.text);
    loadedEncoding_ = decoded.encoding;
}

void TLibXML::LoadFromFile(const std::string& path) {
    // Reading and decoding finish before ReplaceData, so if either throws, Data and
    // loadedEncoding_ keep their previous values.
    ReplaceData(DecodeText(ReadFileBytes(path)));
}

void TLibXML::AssignTS(const std::vector<std::string>& lines) {
    // loadedEncoding_ is kept, so WSave without an encoding still uses the one from the last
    // decoded load.
    Data = lines;
}

void TLibXML::LoadFromStream(std::istream& stream, std::optional<TextEncoding> encoding) {
    try {
        // Clearing the flags and rewinding makes a stream that was read before, or left at its
        // end, be read from its start.
        stream.clear();
        stream.seekg(0);
        std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        // On a read failure nothing is decoded: Data is emptied while loadedEncoding_ keeps its
        // previous value, as in the catch below.
        if (stream.bad()) {
            Data.clear();
            return;
        }
        ReplaceData(DecodeText(bytes, encoding));
    } catch (...) {
        Data.clear();
    }
}

bool TLibXML::SetMainNode(const std::string& it, XML2Modes mode, bool strictNodes,
                          bool ignorecase) {
    // Earlier results are cleared first, so each failing return leaves Nodes at 0 and no ranges.
    // The selection made by LoadNode is not reset, and a rewrite of Data below stays even when a
    // later check fails.
    Nodes = 0;
    NodeLocsStart.clear();
    NodeLocsEnd.clear();
    if (Data.empty()) {
        return false;
    }
    if (mode == XML2Modes::xmTT_) {
        Data = ExpandSingleLineNodes(Data, it);
    } else if (mode == XML2Modes::xmGoogle_) {
        Data = SplitAndExpandNodes(Data, it);
    }
    if (Data.empty()) {
        return false;
    }

    // With ignorecase, matching runs on a lower-cased copy whose indexes line up with Data, so the
    // recorded positions apply to Data.
    std::vector<std::string> folded;
    if (ignorecase) {
        folded.reserve(Data.size());
        for (const std::string& line : Data) {
            folded.push_back(AsciiLower(line));
        }
    }
    const std::vector<std::string>& w = ignorecase ? folded : Data;
    const std::string name = ignorecase ? AsciiLower(it) : it;
    std::string open = OpenTag(name);
    std::string close = CloseTag(name);

    if (strictNodes) {
        // Strict mode takes the first line holding each tag, indentation included, as the exact
        // text every node line must equal: if that line is "  <item>", an unindented "<item>" line
        // is not a node.
        const std::string* openLine = FirstLineHolding(w, open);
        const std::string* closeLine = FirstLineHolding(w, close);
        if (openLine == nullptr || closeLine == nullptr) {
            return false;
        }
        open = *openLine;
        close = *closeLine;
    }

    uint32_t opens = 0;
    uint32_t closes = 0;
    for (const std::string& line : w) {
        opens += Matches(line, open, strictNodes) ? 1 : 0;
        closes += Matches(line, close, strictNodes) ? 1 : 0;
    }
    if (opens != closes) {
        return false;
    }

    NodeLocsStart.assign(opens, 0);
    NodeLocsEnd.assign(opens, 0);
    uint32_t k = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        if (!Matches(w[i], open, strictNodes)) {
            continue;
        }
        NodeLocsStart[k] = static_cast<uint32_t>(i + 1);
        for (size_t c = i + 1; c < w.size(); ++c) {
            if (Matches(w[c], close, strictNodes)) {
                NodeLocsEnd[k] = static_cast<uint32_t>(c - 1);
                break;
            }
        }
        ++k;
    }
    Nodes = opens;
    return true;
}

void TLibXML::LoadNode(int32_t itm) {
    if (itm < 1 || static_cast<uint32_t>(itm) > Nodes) {
        return;
    }
    NodeStart = NodeLocsStart[static_cast<size_t>(itm - 1)];
    NodeEnd = NodeLocsEnd[static_cast<size_t>(itm - 1)];
}

std::string TLibXML::ItemValue(const std::string& it, bool exactCase) const {
    const bool ignoreCase = !exactCase;
    const std::string open = OpenTag(it);
    const std::string close = CloseTag(it);
    if (Data.empty() || NodeEnd < NodeStart) {
        return {};
    }
    // The clamp keeps a range recorded before Data changed inside Data; a start past the end runs
    // the loop zero times.
    const size_t last = std::min<size_t>(NodeEnd, Data.size() - 1);
    for (size_t i = NodeStart; i <= last; ++i) {
        if (!ContainsText(Data[i], open, ignoreCase)) {
            continue;
        }
        // Example: "    <title><![CDATA[A & B]]></title>" loses both CDATA markers, then
        // everything through "<title>", and "A & B" before "</title>" is returned. The first
        // matching line decides: if it lacks the closing tag the result is empty.
        std::string v = Data[i];
        // The CDATA markers are matched the other way round from the tags.
        RemoveAllText(v, "<![CDATA[", exactCase);
        RemoveAllText(v, "]]>", exactCase);
        DeleteThrough(open, v, ignoreCase);
        size_t end = FindText(v, close, ignoreCase);
        return end == std::string::npos ? std::string() : v.substr(0, end);
    }
    return {};
}

std::string TLibXML::GetItem(const std::string& it) const {
    return ItemValue(it, false);
}
std::string TLibXML::GetItemCase(const std::string& it) const {
    return ItemValue(it, true);
}
int32_t TLibXML::GetItemInt(const std::string& it) const {
    return ToInt<int32_t>(GetItem(it));
}
int64_t TLibXML::GetItemInt64(const std::string& it) const {
    return ToInt<int64_t>(GetItem(it));
}
int32_t TLibXML::GetItemIntCase(const std::string& it) const {
    return ToInt<int32_t>(GetItemCase(it));
}
int64_t TLibXML::GetItemInt64Case(const std::string& it) const {
    return ToInt<int64_t>(GetItemCase(it));
}

std::string TLibXML::GetNodeData(uint32_t node) const {
    if (node < 1 || node > Nodes) {
        return {};
    }
    const size_t first = NodeLocsStart[node - 1];
    const size_t last = NodeLocsEnd[node - 1];
    std::string out;
    for (size_t i = first; i <= last && i < Data.size(); ++i) {
        out += Data[i];
    }
    return out;
}

void TLibXML::ClearData() {
    NodeLocsStart.clear();
    NodeLocsEnd.clear();
    Nodes = 0;
    Data.clear();
}

void TLibXML::WOpenNode(const std::string& node) {
    Data.push_back(OpenTag(node));
}
void TLibXML::WOpenSubNode(const std::string& node) {
    Data.push_back("  " + OpenTag(node));
}
void TLibXML::WCloseSubNode(const std::string& node) {
    Data.push_back("  " + CloseTag(node));
}
void TLibXML::WCloseNode(const std::string& node) {
    Data.push_back(CloseTag(node));
}

void TLibXML::WAddChild(const std::string& child, const std::string& xmldata, bool includeCData) {
    // xmldata is written as it stands; with includeCData it is wrapped in the CDATA markers that
    // item reads strip again.
    const std::string value = includeCData ? "<![CDATA[" + xmldata + "]]>" : xmldata;
    Data.push_back("    " + OpenTag(child) + value + CloseTag(child));
}

void TLibXML::WSave(const std::string& path, std::optional<TextEncoding> encoding) const {
    std::string text;
    for (const std::string& line : Data) {
        text += line;
        text += "\r\n";
    }
    TextEncoding target = encoding.value_or(loadedEncoding_);
    // The locale's 8-bit set is UTF-8: text read as Windows-1252 is written back as UTF-8.
    if (!encoding && target == TextEncoding::Windows1252) {
        target = TextEncoding::Ansi;
    }
    WriteFileAtomic(path, EncodeText(text, target));
}

}  // namespace quill
