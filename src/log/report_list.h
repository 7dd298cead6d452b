#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

// A report list as the log file sees it: column captions and rows, each row one text per
// column in column order. The upload log is one; the routines below work for any.
struct ReportList {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

enum class ListLoadResult {
    NoFile,   // nothing there; the list keeps its rows
    Loaded,   // the list holds the file's rows
    Damaged,  // the file's row markers do not pair up, it holds a NUL, or it holds text but no
              // row; the list is emptied
};

// Writes every row as six lines ending in CR LF ("<LVItem>", one "  <Caption>value</Caption>"
// line per column, "</LVItem>"), UTF-8 without byte-order mark, replacing `path` atomically.
// A list without rows gives a 0-byte file. Throws FileError.
void ListViewSaveXml(const ReportList& list, const std::string& path);

// The bytes ListViewSaveXml writes (for the benchmark and for tests).
std::string ListViewXmlBytes(const ReportList& list);

// Replaces the rows of `list` with the rows read from `path` (elements named after the
// column captions, letter case ignored). Throws FileError when the file cannot be read.
ListLoadResult ListViewLoadXml(ReportList& list, const std::string& path);
// The same for the file's bytes (never NoFile).
ListLoadResult ListViewParseXml(ReportList& list, std::string_view bytes);

// How one value is written so that its line reads back as one value and no other row or
// column changes; see the definition for the rule.
std::string EscapeListValue(std::string_view value, const std::vector<std::string>& columns);

}  // namespace quill
