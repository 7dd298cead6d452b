/*
 * Carries out the log list's commands against the UploadLog. Each row command checks that the
 * optional selection lies in range. It then hands the row's URL to the shell or clipboard, or
 * changes the row and saves the log. Removal pages are looked up by the row's URL in the optional
 * RemovalPages store. The HTML page of links is built in memory, written through the FileSaver,
 * then opened with the shell.
 */
#include "log/log_commands.h"

#include "support/web_text.h"

#include "log/removal_pages.h"
#include "log/upload_log.h"
#include "platform/clipboard.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "support/file_io.h"
#include "support/text_search.h"

namespace quill {

namespace {

constexpr const char* kHtmlFilter = "html files (*.html)";

// A selection past the end, e.g. 5 in a log of 5 rows, counts as none, so a stale selection does
// nothing.
bool Selected(const UploadLog& log, std::optional<size_t> selected) {
    return selected.has_value() && *selected < log.RowCount();
}

// The save dialog adds the default extension when the name typed has none.
std::string WithDefaultExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    // Only the name after the last '/' is checked: "/tmp/a.b/page" becomes "/tmp/a.b/page.html",
    // while "links.htm" stays as typed.
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.find('.') == std::string::npos ? path + ".html" : path;
}

}  // namespace

std::vector<std::string> BuildLinkPageLines(const UploadLog& log) {
    std::vector<std::string> lines;
    lines.reserve(log.RowCount() + 1);
    // The page is written in UTF-8; without saying so a browser takes it for Windows-1252.
    lines.emplace_back("<meta charset=\"utf-8\">");
    for (const auto& row : log.List().rows) {
        // The escaped URL serves both as the href value and as the link text; the comment is
        // escaped on its own.
        const std::string url = HtmlEscape(row[UploadLog::kUrl]);
        lines.push_back("<a href=\"" + url + "\">" + url + " (" +
                        HtmlEscape(row[UploadLog::kComment]) + ")</a><p>");
    }
    return lines;
}

std::string LimitCharacters(const std::string& text, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Count lead bytes only; continuation bytes belong to the character before.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == maxChars) {
            // The check runs before the increment, so the cut falls on a lead byte. For "aé" with
            // maxChars 1, the lead byte of "é" at index 1 finds the count at 1 and gives "a",
            // never half a character.
            return text.substr(0, i);
        }
    }
    return text;
}

LogCommands::LogCommands(UploadLog& log, Prompts& prompts, Shell& shell, Clipboard& clipboard,
                         const RemovalPages* removalPages, Waiter* waiter)
    : log_(log),
      prompts_(prompts),
      shell_(shell),
      clipboard_(clipboard),
      removalPages_(removalPages),
      saver_(waiter) {}

std::optional<std::string> LogCommands::RemovalPageOf(std::optional<size_t> selected) const {
    if (removalPages_ == nullptr || !Selected(log_, selected)) {
        return std::nullopt;
    }
    const std::string& link = log_.RowAt(*selected)[UploadLog::kUrl];
    // A row without a URL has no removal page; otherwise the store decides.
    return link.empty() ? std::nullopt : removalPages_->Find(link);
}

bool LogCommands::HasRemovalPage(std::optional<size_t> selected) const {
    return RemovalPageOf(selected).has_value();
}

void LogCommands::OpenRemovalPage(std::optional<size_t> selected) {
    if (const std::optional<std::string> page = RemovalPageOf(selected)) {
        OpenWebAddress(shell_, *page);
    }
}

void LogCommands::OpenURLinbrowser(std::optional<size_t> selected) {
    if (Selected(log_, selected)) {
        OpenWebAddress(shell_, log_.RowAt(*selected)[UploadLog::kUrl]);
    }
}

void LogCommands::CopyURLtoclipboard(std::optional<size_t> selected) {
    if (Selected(log_, selected)) {
        clipboard_.SetText(log_.RowAt(*selected)[UploadLog::kUrl]);
    }
}

void LogCommands::EditComment(std::optional<size_t> selected) {
    if (!Selected(log_, selected)) {
        return;
    }
    const size_t row = *selected;
    Prompts::InputResult answer = prompts_.InputLine(
        "Edit Comment", "", log_.RowAt(row)[UploadLog::kComment], kCommentMaxLength);
    if (answer.accepted) {
        log_.SetComment(row, LimitCharacters(answer.text, kCommentMaxLength));
    }
    // The log is saved even when the dialog was cancelled and nothing changed.
    log_.SaveLoggingLog();
}

void LogCommands::Deleteselected(std::optional<size_t> selected) {
    if (Selected(log_, selected)) {
        log_.RemoveRow(*selected);
        log_.SaveLoggingLog();
    }
}

void LogCommands::DeleteAll() {
    log_.RemoveAll();
    log_.SaveLoggingLog();
}

void LogCommands::CopyallURLstoclipboard() {
    std::string text;
    for (const auto& row : log_.List().rows) {
        text += row[UploadLog::kUrl];
        // Every URL gets CR LF, the last one too: two rows give "u1\r\nu2\r\n", and an empty log
        // puts an empty text on the clipboard.
        text += "\r\n";
    }
    clipboard_.SetText(text);
}

void LogCommands::OpenallURLsinbrowser() {
    for (const auto& row : log_.List().rows) {
        OpenWebAddress(shell_, row[UploadLog::kUrl]);
    }
}

void LogCommands::BuildhtmlwithURLlinks() {
    std::vector<std::string> lines = BuildLinkPageLines(log_);
    // No title of its own: the dialog shows the desktop's usual title for saving.
    std::optional<std::string> chosen = prompts_.SaveFile("", kHtmlFilter, "");
    // A cancelled dialog or an empty name writes and opens nothing.
    if (!chosen || chosen->empty()) {
        return;
    }
    const std::string path = WithDefaultExtension(*chosen);
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    saver_.Save(path, std::move(bytes));
    shell_.OpenDocument(path);
}

void LogCommands::OpenCapturesFolder(const std::string& capturesFolder) {
    shell_.OpenFolder(capturesFolder);
}

}  // namespace quill
