#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_saver.h"

namespace quill {

class Clipboard;
class Prompts;
class RemovalPages;
class Shell;
class UploadLog;

// What the log list's menu, double-click and Delete key do. Commands that need a row take
// the selected one and do nothing without it; each change of the rows is saved at once.
// Only http and https addresses are handed to the desktop; others are ignored.
class LogCommands {
public:
    static constexpr int kCommentMaxLength = 255;

    // `removalPages`: none in an extra instance (no row has a removal page then). With a
    // `waiter`, the HTML page is written on a worker thread while the program runs.
    LogCommands(UploadLog& log, Prompts& prompts, Shell& shell, Clipboard& clipboard,
                const RemovalPages* removalPages = nullptr, Waiter* waiter = nullptr);

    void OpenURLinbrowser(std::optional<size_t> selected);
    void CopyURLtoclipboard(std::optional<size_t> selected);
    // Whether the selected row's upload left a removal page, and opening it.
    bool HasRemovalPage(std::optional<size_t> selected) const;
    void OpenRemovalPage(std::optional<size_t> selected);
    void EditComment(std::optional<size_t> selected);
    void Deleteselected(std::optional<size_t> selected);
    void DeleteAll();
    void CopyallURLstoclipboard();
    void OpenallURLsinbrowser();
    void BuildhtmlwithURLlinks();
    // Shows `capturesFolder` in the file manager, whether it exists or not.
    void OpenCapturesFolder(const std::string& capturesFolder);

private:
    UploadLog& log_;
    Prompts& prompts_;
    Shell& shell_;
    Clipboard& clipboard_;
    const RemovalPages* removalPages_;
    FileSaver saver_;

    std::optional<std::string> RemovalPageOf(std::optional<size_t> selected) const;
};

// The lines of the HTML page of links: the declaration of its character set (UTF-8), then
// one "<a href="U">U (C)</a><p>" per row.
std::vector<std::string> BuildLinkPageLines(const UploadLog& log);

// Cuts `text` after `maxChars` characters (UTF-8 code points).
std::string LimitCharacters(const std::string& text, size_t maxChars);

}  // namespace quill
