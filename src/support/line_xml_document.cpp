/*
 * Keeps XML-like text as a vector of lines in LineXmlDocument and finds nodes and items by their
 * tag text, line by line. Loading decodes into Data and remembers the encoding that WSave falls
 * back to. SetMainNode may first rewrite Data so every child stands on its own line, then records
 * each node's inner line range; LoadNode selects one, and ItemValue searches only that range. The
 * rewrite walks each line once with ForwardFinder and CloseTagIndex, both of which need offsets
 * that never decrease, and node ends come from a table of next closing lines.
 */
#include "support/line_xml_document.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <random>
#include <string_view>
#include <unordered_map>
#include <utility>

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

// First occurrence of a fixed text at or after an offset, for offsets that only grow: a
// result stays valid until the offset passes it, so each part of the line is searched
// once.
class ForwardFinder {
public:
    ForwardFinder(std::string_view line, std::string_view what) : line_(line), what_(what) {}
    // Example with "<" on "a<b<c": From(0) searches and gives 1, From(1) reuses 1, and From(2)
    // searches again and gives 3. A miss is kept for good, as no later offset can find what an
    // earlier one did not.
    size_t From(size_t offset) {
        if (!searched_ || (found_ != std::string_view::npos && found_ < offset)) {
            found_ = line_.find(what_, offset);
            searched_ = true;
        }
        return found_;
    }

private:
    std::string_view line_;
    std::string_view what_;
    size_t found_ = std::string_view::npos;
    bool searched_ = false;
};

// Finds "</name>" at or after an offset (offsets only grow) for any name. Every "</"
// of the line with the text up to the next ">" is indexed once by a hash of that text,
// so a search costs the name's length rather than the rest of the line, also when
// the name never closes.
class CloseTagIndex {
public:
    // prefix_[i] holds the hash of the first i bytes and power_[i] holds the base to the power i,
    // so HashOf gets any slice's hash in constant time.
    explicit CloseTagIndex(std::string_view line) : line_(line), prefix_(line.size() + 1) {
        power_.resize(line.size() + 1);
        power_[0] = 1;
        for (size_t i = 0; i < line.size(); ++i) {
            prefix_[i + 1] = Add(Mul(prefix_[i], Base()), Byte(line[i]));
            power_[i + 1] = Mul(power_[i], Base());
        }
        size_t nextGt = std::string_view::npos;
        // Walking from the end, nextGt is the nearest '>' after i. Each "</" is indexed under the
        // hash and length of the text between it and that '>', and a "</" with no '>' after it is
        // not indexed.
        for (size_t i = line.size(); i-- > 0;) {
            if (line[i] == '>') {
                nextGt = i;
            } else if (line[i] == '<' && i + 1 < line.size() && line[i + 1] == '/' &&
                       nextGt != std::string_view::npos) {
                index_[Key(HashOf(i + 2, nextGt), nextGt - i - 2)].positions.push_back(i);
            }
        }
        for (auto& item : index_) {
            std::reverse(item.second.positions.begin(), item.second.positions.end());
        }
    }

    size_t Find(std::string_view name, size_t from) {
        uint64_t hash = 0;
        for (char c : name) {
            hash = Add(Mul(hash, Base()), Byte(c));
        }
        auto it = index_.find(Key(hash, name.size()));
        if (it == index_.end()) {
            return std::string_view::npos;
        }
        Entry& entry = it->second;
        // The cursor persists between calls. Because offsets only grow, a skipped position is
        // never needed again, so skipping costs at most one step per indexed position overall.
        while (entry.next < entry.positions.size() && entry.positions[entry.next] < from) {
            ++entry.next;
        }
        for (size_t k = entry.next; k < entry.positions.size(); ++k) {
            const size_t at = entry.positions[k];
            // The text comparison rules out a hash collision. Since the indexed text ran up to a
            // '>' and has the name's length, a match is exactly "</name>".
            if (line_.substr(at + 2, name.size()) == name) {
                return at;
            }
        }
        return std::string_view::npos;
    }

private:
    // Polynomial hashing modulo 2^61 - 1 with a base chosen at random per process.
    static constexpr uint64_t kModulus = (uint64_t{1} << 61) - 1;
    __extension__ using Wide = unsigned __int128;
    static uint64_t Base() {
        // Drawn once from std::random_device and then fixed for the process, so the line index and
        // every looked-up name use the same base; the result lies in 256 to kModulus - 257.
        static const uint64_t base = [] {
            std::random_device device;
            const uint64_t r = (uint64_t{device()} << 32) | device();
            return r % (kModulus - 512) + 256;
        }();
        return base;
    }
    static uint64_t Mul(uint64_t a, uint64_t b) {
        // Because 2^61 is 1 modulo kModulus, the bits from bit 61 up are added to the low 61 bits.
        // With both inputs below kModulus the sum stays below twice kModulus, so one subtraction
        // finishes the reduction.
        const Wide product = static_cast<Wide>(a) * b;
        const uint64_t folded =
            static_cast<uint64_t>(product >> 61) + (static_cast<uint64_t>(product) & kModulus);
        return folded >= kModulus ? folded - kModulus : folded;
    }
    static uint64_t Add(uint64_t a, uint64_t b) {
        // Both inputs below kModulus keep the sum below twice kModulus, far from 64-bit overflow.
        const uint64_t sum = a + b;
        return sum >= kModulus ? sum - kModulus : sum;
    }
    // Bytes become 1..256 whatever the signedness of char.
    static uint64_t Byte(char c) { return static_cast<unsigned char>(c) + uint64_t{1}; }
    uint64_t HashOf(size_t begin, size_t end) const {
        // Hash of [begin, end): the prefix up to end minus the prefix up to begin shifted by end -
        // begin places. Adding kModulus minus a value subtracts that value without going below
        // zero.
        return Add(prefix_[end], kModulus - Mul(prefix_[begin], power_[end - begin]));
    }
    static std::pair<uint64_t, size_t> Key(uint64_t hash, size_t length) { return {hash, length}; }
    struct KeyHash {
        size_t operator()(const std::pair<uint64_t, size_t>& k) const {
            return static_cast<size_t>(k.first ^ (k.second * 0x9E3779B97F4A7C15ull));
        }
    };
    struct Entry {
        std::vector<size_t> positions;  // ascending
        size_t next = 0;                // positions before it lie behind every later offset
    };

    std::string_view line_;
    std::vector<uint64_t> prefix_;
    std::vector<uint64_t> power_;
    std::unordered_map<std::pair<uint64_t, size_t>, Entry, KeyHash> index_;
};

// Copies each child element of `s` as a line "<child>value</child>". Walks the line with
// an offset: the text before it is what the reader has already consumed.
void ExpandChildren(std::string_view s, std::vector<std::string>& out) {
    ForwardFinder nextLt(s, "<");
    ForwardFinder nextGt(s, ">");
    ForwardFinder nextCDataEnd(s, "]]");
    CloseTagIndex closeTags(s);
    constexpr std::string_view kCDataOpen = "<![CDATA[";
    for (size_t at = 0; at < s.size() && nextLt.From(at) != std::string_view::npos;) {
        const size_t gt = nextGt.From(at);
        if (gt == std::string_view::npos) {
            return;
        }
        // The tag runs from the offset through the first '>' after it, and the name is the tag
        // without its first and last character.
        const std::string_view tag = s.substr(at, gt + 1 - at);
        const std::string_view childName =
            tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : std::string_view();
        at = gt + 1;
        size_t end;
        // After a CDATA marker the value ends at the next "]]", otherwise at the next '<'. A
        // missing end gives an empty value, and the markers never reach the output line.
        if (s.substr(at).starts_with(kCDataOpen)) {
            at += kCDataOpen.size();
            end = nextCDataEnd.From(at);
        } else {
            end = nextLt.From(at);
        }
        std::string line;
        line.reserve(tag.size() + (end == std::string_view::npos ? 0 : end - at) +
                     childName.size() + 3);
        line.append(tag);
        if (end != std::string_view::npos) {
            line.append(s.substr(at, end - at));
        }
        line.append("</").append(childName).append(">");
        out.push_back(std::move(line));
        const size_t close = closeTags.Find(childName, at);
        if (close != std::string_view::npos) {
            // Skips "</", the name and ">". On "<a>1</a><b>2</b>" the tag "<a>" ends at 2, the
            // value is "1", "</a>" is at 4, and the offset moves to 8, where "<b>" starts. With no
            // closing tag the offset stays just past the tag, and the value is walked again as
            // further children.
            at = close + childName.size() + 3;
        }
    }
}

// OneChildPerLine: every line that holds a whole element `name` becomes the opening line, one line
// per child and the closing line. Other lines are dropped.
std::vector<std::string> ExpandSingleLineNodes(const std::vector<std::string>& data,
                                               const std::string& name) {
    const std::string open = OpenTag(name);
    const std::string close = CloseTag(name);
    std::vector<std::string> out;
    for (const std::string& line : data) {
        if (!ContainsText(line, open) || !ContainsText(line, close)) {
            continue;
        }
        out.push_back(open);
        std::string s = line;
        DeleteThrough(open, s);
        RemoveAllText(s, close);
        ExpandChildren(s, out);
        out.push_back(close);
    }
    return out;
}

// CutAfterClosingTags: cuts the text after every closing tag of `name` (dropping what follows the
// last one), then expands as OneChildPerLine.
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
    if (!ParseWholeInt64(value, parsed) || parsed < std::numeric_limits<Int>::min() ||
        parsed > std::numeric_limits<Int>::max()) {
        return 0;
    }
    return static_cast<Int>(parsed);
}

}  // namespace

void LineXmlDocument::ReplaceData(const DecodedText& decoded) {
    Data = SplitLines(decoded.text);
    loadedEncoding_ = decoded.encoding;
}

void LineXmlDocument::LoadFromFile(const std::string& path) {
    ReplaceData(DecodeText(ReadFileBytes(path)));
}

void LineXmlDocument::AssignTS(const std::vector<std::string>& lines) {
    Data = lines;
}

void LineXmlDocument::LoadFromStream(std::istream& stream, std::optional<TextEncoding> encoding) {
    try {
        // Clearing the flags and rewinding reads the stream from its start even if it was read
        // before or left at its end. On any failure Data is emptied while loadedEncoding_ stays.
        stream.clear();
        stream.seekg(0);
        std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        if (stream.bad()) {
            Data.clear();
            return;
        }
        ReplaceData(DecodeText(bytes, encoding));
    } catch (...) {
        Data.clear();
    }
}

bool LineXmlDocument::SetMainNode(const std::string& it, XmlRewrite mode, bool strictNodes,
                                  bool ignorecase) {
    // Earlier results are cleared first, so every failing return leaves Nodes at 0 with no ranges.
    // A rewrite of Data below stays even when a later check fails, and the LoadNode selection is
    // never reset.
    Nodes = 0;
    nodeStarts_.clear();
    nodeEnds_.clear();
    if (Data.empty()) {
        return false;
    }
    if (mode == XmlRewrite::OneChildPerLine) {
        Data = ExpandSingleLineNodes(Data, it);
    } else if (mode == XmlRewrite::CutAfterClosingTags) {
        Data = SplitAndExpandNodes(Data, it);
    }
    if (Data.empty()) {
        return false;
    }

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

    // Strict mode takes the first line holding each tag, indentation included, as the exact text
    // every node line must equal: if that line is "  <item>", an unindented "<item>" line is not a
    // node.
    if (strictNodes) {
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

    // nextClose[i]: the first closing line at index i or later (one pass from the end).
    std::vector<size_t> nextClose(w.size() + 1, std::string::npos);
    // Example: lines "<n>", "<a>1</a>", "</n>" give nextClose 2, 2, 2 and npos as the sentinel
    // past the end.
    for (size_t i = w.size(); i-- > 0;) {
        nextClose[i] = Matches(w[i], close, strictNodes) ? i : nextClose[i + 1];
    }
    nodeStarts_.assign(opens, 0);
    nodeEnds_.assign(opens, 0);
    uint32_t k = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        if (!Matches(w[i], open, strictNodes)) {
            continue;
        }
        nodeStarts_[k] = static_cast<uint32_t>(i + 1);
        if (const size_t c = nextClose[i + 1]; c != std::string::npos) {
            nodeEnds_[k] = static_cast<uint32_t>(c - 1);
        }
        ++k;
    }
    Nodes = opens;
    return true;
}

void LineXmlDocument::LoadNode(int32_t itm) {
    if (itm < 1 || static_cast<uint32_t>(itm) > Nodes) {
        return;
    }
    selectedStart_ = nodeStarts_[static_cast<size_t>(itm - 1)];
    selectedEnd_ = nodeEnds_[static_cast<size_t>(itm - 1)];
}

std::string LineXmlDocument::ItemValue(const std::string& it, bool exactCase) const {
    const bool ignoreCase = !exactCase;
    const std::string open = OpenTag(it);
    const std::string close = CloseTag(it);
    if (Data.empty() || selectedEnd_ < selectedStart_) {
        return {};
    }
    const size_t last = std::min<size_t>(selectedEnd_, Data.size() - 1);
    for (size_t i = selectedStart_; i <= last; ++i) {
        if (!ContainsText(Data[i], open, ignoreCase)) {
            continue;
        }
        // Example: "    <title><![CDATA[A & B]]></title>" loses both CDATA markers, then
        // everything through "<title>", and "A & B" before "</title>" is returned. If the first
        // matching line lacks the closing tag, the result is empty.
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

std::string LineXmlDocument::GetItem(const std::string& it) const {
    return ItemValue(it, false);
}
std::string LineXmlDocument::GetItemCase(const std::string& it) const {
    return ItemValue(it, true);
}
int32_t LineXmlDocument::GetItemInt(const std::string& it) const {
    return ToInt<int32_t>(GetItem(it));
}
int64_t LineXmlDocument::GetItemInt64(const std::string& it) const {
    return ToInt<int64_t>(GetItem(it));
}
int32_t LineXmlDocument::GetItemIntCase(const std::string& it) const {
    return ToInt<int32_t>(GetItemCase(it));
}
int64_t LineXmlDocument::GetItemInt64Case(const std::string& it) const {
    return ToInt<int64_t>(GetItemCase(it));
}

std::string LineXmlDocument::GetNodeData(uint32_t node) const {
    if (node < 1 || node > Nodes) {
        return {};
    }
    const size_t first = nodeStarts_[node - 1];
    const size_t last = nodeEnds_[node - 1];
    std::string out;
    for (size_t i = first; i <= last && i < Data.size(); ++i) {
        out += Data[i];
    }
    return out;
}

void LineXmlDocument::ClearData() {
    nodeStarts_.clear();
    nodeEnds_.clear();
    Nodes = 0;
    Data.clear();
}

void LineXmlDocument::WOpenNode(const std::string& node) {
    Data.push_back(OpenTag(node));
}
void LineXmlDocument::WOpenSubNode(const std::string& node) {
    Data.push_back("  " + OpenTag(node));
}
void LineXmlDocument::WCloseSubNode(const std::string& node) {
    Data.push_back("  " + CloseTag(node));
}
void LineXmlDocument::WCloseNode(const std::string& node) {
    Data.push_back(CloseTag(node));
}

void LineXmlDocument::WAddChild(const std::string& child, const std::string& xmldata,
                                bool includeCData) {
    // xmldata is written as it stands; with includeCData it is wrapped in the CDATA markers that
    // item reads strip again.
    const std::string value = includeCData ? "<![CDATA[" + xmldata + "]]>" : xmldata;
    Data.push_back("    " + OpenTag(child) + value + CloseTag(child));
}

void LineXmlDocument::WSave(const std::string& path, std::optional<TextEncoding> encoding) const {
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
