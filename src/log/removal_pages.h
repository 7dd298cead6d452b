#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/file_saver.h"

namespace quill {

class Prompts;

// The removal page of each upload that named one, keyed by the upload's link, kept beside
// the upload log (whose file format has no room for it) in "RemovalPages.txt" in the
// program's data folder: one line per upload, the link, a tab and the removal page, in
// UTF-8. The file is rewritten whole, atomically, after every change. An extra instance
// never reads or writes it.
//
// Loading is tolerant: the lines that can be read are kept, and a file that could not be
// read whole is never overwritten: the first save moves it aside to a new name in the same
// folder and tells the user once where it went.
class RemovalPages {
public:
    // `appDataFolder` ends in '/'. With a `waiter`, the file is written on a worker thread
    // while the program runs.
    RemovalPages(std::string appDataFolder, bool extraInstance, Prompts& prompts,
                 Waiter* waiter = nullptr);

    const std::string& FilePath() const { return file_; }
    // Reads the file, once at start-up. Does nothing in an extra instance.
    void Load();
    // The removal page of the upload whose link is `link`.
    std::optional<std::string> Find(const std::string& link) const;
    // Remembers `page` for `link` and saves. Only web addresses without blanks or control
    // characters are kept; anything else is ignored. Throws FileError when the file (or a
    // damaged one) cannot be written (moved).
    void Remember(const std::string& link, const std::string& page);

    // True while a damaged file waits to be moved aside by the next save.
    bool DamagedFilePending() const { return damaged_; }

private:
    void Save();

    std::string folder_;
    std::string file_;
    bool extraInstance_;
    Prompts& prompts_;
    FileSaver saver_;
    std::map<std::string, std::string> pages_;
    bool damaged_ = false;
    bool movingAside_ = false;  // a save is moving the damaged file aside (events run meanwhile)
    std::string damageReason_;
};

}  // namespace quill
