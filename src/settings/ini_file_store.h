#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_saver.h"
#include "platform/key_value_store.h"

namespace quill {

// The options file: an INI file of [sections] and name=value entries. Values keep their
// text as it stands; a backslash, CR or LF in a value is written as \\, \r or \n, and a
// NUL or a byte that is not part of valid UTF-8 as \xHH. Entries and comment lines of
// other sections are kept on every save. Flush replaces the file in one step (temporary
// file, then rename); a new file is readable by its owner only, since it may hold keys.
class IniFileStore : public KeyValueStore {
public:
    // Loads `path`; a missing file is an empty store. A file that exists but cannot be read
    // (or is larger than 1 MiB) leaves the store empty and is never overwritten: loadError()
    // tells why, and Flush throws. With a `waiter`, Flush writes on a worker thread while the
    // program runs.
    explicit IniFileStore(std::string path, Waiter* waiter = nullptr);

    // $XDG_CONFIG_HOME/QuilletUploader/QuilletUploader.ini
    static std::string DefaultPath();

    std::optional<std::string> Read(const std::string& section,
                                    const std::string& name) const override;
    void Write(const std::string& section, const std::string& name,
               const std::string& value) override;
    void Flush() override;

    const std::string& path() const { return path_; }
    const std::string& loadError() const { return loadError_; }

private:
    struct Line {
        std::string name;   // empty for a comment or blank line
        std::string value;  // the value, or the comment line as it stands
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    void Parse(const std::string& text);
    Section& SectionNamed(const std::string& name);
    std::string Serialize() const;

    std::string path_;
    FileSaver saver_;
    std::string loadError_;
    std::vector<Section> sections_;  // the first one, unnamed, holds lines before any header
    std::unordered_map<std::string, size_t> sectionIndex_;  // named sections by name
};

}  // namespace quill
