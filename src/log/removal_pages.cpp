/*
 * Keeps a map from upload links to removal pages, read from and rewritten to a tab-separated file
 * in the data folder. Load runs once and keeps each line whose two halves pass Storable. It also
 * counts the dropped lines and notes the first. Remember adds one entry and calls Save, which
 * rewrites the whole map. After a damaged load, the first Save moves the old file aside through
 * the FileSaver and tells the user before writing.
 */
#include "log/removal_pages.h"

#include <sys/stat.h>

#include <string_view>
#include <utility>

#include "platform/prompts.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/terminal_text.h"
#include "support/web_address.h"

namespace quill {

namespace {

constexpr const char* kFileName = "RemovalPages.txt";

// Loading and remembering apply the same test to both the link and the page.
bool Storable(std::string_view text) {
    return IsWebAddress(text) && text.find(' ') == std::string_view::npos &&
           !HasHiddenOrControlCharacters(text);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat counts a dangling link as present, so reading it fails and is recorded as damage
    // instead of being skipped.
    return ::lstat(path.c_str(), &st) == 0;
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

RemovalPages::RemovalPages(std::string appDataFolder, bool extraInstance, Prompts& prompts,
                           Waiter* waiter)
    : folder_(std::move(appDataFolder)),
      file_(folder_ + kFileName),
      extraInstance_(extraInstance),
      prompts_(prompts),
      saver_(waiter) {}

void RemovalPages::Load() {
    if (extraInstance_ || !PathExists(file_)) {
        return;
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(file_);
    } catch (const FileError& e) {
        damaged_ = true;
        damageReason_ = e.what();
        return;
    }
    size_t badLines = 0;
    size_t lineNumber = 0;
    size_t firstBad = 0;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // The last line needs no '\n', and a final '\n' adds no empty line because rest becomes
        // empty.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++lineNumber;
        const size_t tab = line.find('\t');
        const bool good = tab != std::string_view::npos && tab > 0 &&
                          Storable(line.substr(0, tab)) && Storable(line.substr(tab + 1));
        if (!good) {
            if (badLines++ == 0) {
                firstBad = lineNumber;
            }
            continue;
        }
        // A link given twice keeps the page from its later line.
        pages_[std::string(line.substr(0, tab))] = std::string(line.substr(tab + 1));
    }
    if (badLines > 0) {
        damaged_ = true;
        damageReason_ = std::to_string(badLines) + " of its lines, the first being line " +
                        std::to_string(firstBad) + ", hold no link and removal page";
    }
}

std::optional<std::string> RemovalPages::Find(const std::string& link) const {
    const auto found = pages_.find(link);
    if (found == pages_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void RemovalPages::Remember(const std::string& link, const std::string& page) {
    if (!Storable(link) || !Storable(page)) {
        return;
    }
    pages_[link] = page;
    Save();
}

void RemovalPages::Save() {
    if (extraInstance_ || !FolderExists(folder_) || movingAside_) {
        return;  // while moving, the save doing it writes the pages once it is done
    }
    if (damaged_) {
        movingAside_ = true;
        std::string aside;
        {
            struct Moved {
                bool& moving;
                ~Moved() { moving = false; }
            } moved{movingAside_};
            aside = saver_.KeepAside(file_);
        }
        // Reached only when KeepAside returned; for an empty name no message is shown.
        damaged_ = false;
        if (!aside.empty()) {
            prompts_.ShowMessage("The removal pages of past uploads could not all be read (" +
                                 damageReason_ + "), so the file was kept as \"" + aside +
                                 "\" and the pages that could be read were saved anew.");
        }
    }
    std::string bytes;
    for (const auto& [link, page] : pages_) {
        bytes += link;
        bytes += '\t';
        bytes += page;
        bytes += '\n';
    }
    // Lines come out sorted by link (map order), and the file gets owner-only permissions.
    saver_.Save(file_, std::move(bytes), 0600);
}

}  // namespace quill
