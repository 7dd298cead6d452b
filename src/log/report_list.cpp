#include "log/report_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "support/file_io.h"
#include "support/line_xml_document.h"
#include "support/text_codec.h"
#include "support/text_search.h"

namespace quill {

namespace {

constexpr std::string_view kRowName = "LVItem";
constexpr std::string_view kCDataClose = "]]>";

std::string Tag(std::string_view name, bool closing) {
    std::string tag;
    tag.reserve(name.size() + 3);
    tag += '<';
    if (closing) {
        tag += '/';
    }
    for (char c : name) {
        tag += c;
    }
    tag += '>';
    return tag;
}

// Inserts a space after byte `offset` of every occurrence of the lower-case `pattern` in
// `s`, whose ASCII-folded copy is `folded` (both are kept in step), so the reader no longer
// sees the pattern there. Occurrences are taken from left to right without overlap; both
// texts are rebuilt in one pass.
void BreakUp(std::string& s, std::string& folded, std::string_view pattern, size_t offset) {
    size_t at = folded.find(pattern);
    if (at == std::string::npos) {
        return;
    }
    std::string brokenS;
    std::string brokenFolded;
    brokenS.reserve(s.size() + s.size() / pattern.size());
    brokenFolded.reserve(brokenS.capacity());
    size_t copied = 0;
    for (; at != std::string::npos; at = folded.find(pattern, at + pattern.size())) {
        const size_t split = at + offset;
        brokenS.append(s, copied, split - copied).push_back(' ');
        brokenFolded.append(folded, copied, split - copied).push_back(' ');
        copied = split;
    }
    brokenS.append(s, copied);
    brokenFolded.append(folded, copied);
    s = std::move(brokenS);
    folded = std::move(brokenFolded);
}

// Bytes that make a value need a closer look: line breaks, NUL, "<" and "]".
constexpr std::array<bool, 256> kSpecialBytes = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {'\r', '\n', '\0', '<', ']'}) {
        table[c] = true;
    }
    return table;
}();

// True when the value may be written as it stands: no special byte, and valid UTF-8.
// Branch-free over the bytes, since it runs over every value of every save.
bool WritableAsIs(std::string_view value) {
    bool special = false;
    unsigned char high = 0;
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        special |= kSpecialBytes[c];
        high |= c;
    }
    return !special && (high < 0x80 || IsValidUtf8(value));
}

void AppendLine(std::string& out, std::string_view a, std::string_view b = {},
                std::string_view c = {}, std::string_view d = {}, std::string_view e = {}) {
    out.append(a).append(b).append(c).append(d).append(e).append("\r\n");
}

// Row markers must alternate: opening, closing, opening, ... A line holding both, two
// openings in a row or a closing without opening means the rows cannot be told apart.
bool MarkersPairUp(const std::vector<std::string>& lines) {
    const std::string open = AsciiLower(Tag(kRowName, false));
    const std::string close = AsciiLower(Tag(kRowName, true));
    bool inside = false;
    std::string folded;
    for (const std::string& line : lines) {
        folded.assign(line);
        for (char& c : folded) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        const bool opens = folded.find(open) != std::string::npos;
        const bool closes = folded.find(close) != std::string::npos;
        if ((opens && closes) || (opens && inside) || (closes && !inside)) {
            return false;
        }
        inside = opens ? true : closes ? false : inside;
    }
    return !inside;
}

bool HasText(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find_first_not_of(" \t") != std::string::npos;
    });
}

}  // namespace

// The file format has no escaping, and the reader takes a value from the first line of its
// row that holds the value's opening tag, up to the first closing tag after it, after
// removing CDATA markers from that line. So a value is written as follows, and only a value
// that needs it is changed:
//   - CR, LF and NUL become spaces (a line break would split the line, a NUL ends the text);
//   - bytes that are not valid UTF-8 become U+FFFD (one such byte would make the whole file
//     read as Windows-1252 and change every other row's non-ASCII text);
//   - a CDATA marker is broken up by a space: "<![CDATA[" -> "<! [CDATA[", "]]>" -> "]] >";
//   - a row marker or any column's opening or closing tag, in any letter case, is broken up
//     by a space after its "<": "</Comment>" -> "< /Comment>", "<url>" -> "< url>".
// Inserting spaces never forms a new marker or tag, so one pass is enough.
std::string EscapeListValue(std::string_view value, const std::vector<std::string>& columns) {
    if (WritableAsIs(value)) {
        return std::string(value);
    }
    std::string s(value);
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    if (!IsValidUtf8(s)) {
        s = DecodeText(s, TextEncoding::Ansi).text;
    }
    std::string folded = AsciiLower(s);
    BreakUp(s, folded, "<![cdata[", 2);
    BreakUp(s, folded, kCDataClose, 2);
    if (folded.find('<') == std::string::npos) {
        return s;
    }
    BreakUp(s, folded, AsciiLower(Tag(kRowName, false)), 1);
    BreakUp(s, folded, AsciiLower(Tag(kRowName, true)), 1);
    for (const std::string& column : columns) {
        BreakUp(s, folded, AsciiLower(Tag(column, false)), 1);
        BreakUp(s, folded, AsciiLower(Tag(column, true)), 1);
    }
    return s;
}

std::string ListViewXmlBytes(const ReportList& list) {
    std::string out;
    size_t estimate = 0;
    for (const auto& row : list.rows) {
        estimate += 24;
        for (size_t c = 0; c < row.size(); ++c) {
            estimate +=
                row[c].size() + 2 * (c < list.columns.size() ? list.columns[c].size() : 0) + 9;
        }
    }
    out.reserve(estimate);
    static const std::string kEmpty;
    for (const auto& row : list.rows) {
        AppendLine(out, "<", kRowName, ">");
        for (size_t c = 0; c < list.columns.size(); ++c) {
            const std::string& caption = list.columns[c];
            const std::string& value = c < row.size() ? row[c] : kEmpty;
            out.append("  <").append(caption).append(">");
            if (WritableAsIs(value)) {
                out.append(value);
            } else {
                out.append(EscapeListValue(value, list.columns));
            }
            AppendLine(out, "</", caption, ">");
        }
        AppendLine(out, "</", kRowName, ">");
    }
    return out;
}

void ListViewSaveXml(const ReportList& list, const std::string& path) {
    WriteFileAtomic(path, ListViewXmlBytes(list));
}

ListLoadResult ListViewLoadXml(ReportList& list, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return ListLoadResult::NoFile;
    }
    return ListViewParseXml(list, ReadFileBytes(path));
}

ListLoadResult ListViewParseXml(ReportList& list, std::string_view bytes) {
    DecodedText decoded = DecodeText(bytes);
    const bool cutAtNul =
        (decoded.encoding == TextEncoding::Ansi || decoded.encoding == TextEncoding::Utf8 ||
         decoded.encoding == TextEncoding::Windows1252) &&
        bytes.find('\0') != std::string_view::npos;
    LineXmlDocument xml;
    xml.AssignTS(SplitLines(decoded.text));
    list.rows.clear();
    if (cutAtNul || !MarkersPairUp(xml.Data)) {
        return ListLoadResult::Damaged;
    }
    xml.SetMainNode(std::string(kRowName), XmlRewrite::AsIs, false, true);
    if (xml.Nodes == 0) {
        return HasText(xml.Data) ? ListLoadResult::Damaged : ListLoadResult::Loaded;
    }
    list.rows.reserve(xml.Nodes);
    for (uint32_t k = 1; k <= xml.Nodes; ++k) {
        xml.LoadNode(static_cast<int32_t>(k));
        std::vector<std::string> row;
        row.reserve(list.columns.size());
        for (const std::string& column : list.columns) {
            row.push_back(xml.GetItem(column));
        }
        list.rows.push_back(std::move(row));
        xml.CloseNode();
    }
    return ListLoadResult::Loaded;
}

}  // namespace quill
