/*
 * Keeps an INI file in memory as ordered sections of lines, so that reading and writing entries
 * keeps comments and unknown lines when the file is written back. The constructor loads and parses
 * the file. Read and Write work on the lines in memory, and Flush serialises every section and
 * hands the text to the saver. A load that fails leaves only an empty unnamed section and makes
 * every Flush throw, so the unread file is not overwritten. Values are unescaped when parsed and
 * escaped again when serialised.
 */
#include "settings/ini_file_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "settings/folders.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/hex.h"
#include "support/text_codec.h"

namespace quill {

namespace {
constexpr uintmax_t kMaxFileBytes = 1024 * 1024;

// A backslash, CR and LF are written as \\, \r and \n; NUL and bytes that are not part
// of valid UTF-8 as \xHH. The file then always reads back as UTF-8 and as a whole: one
// stray byte would make the reader take the whole file for Windows-1252, and a NUL would
// end the text there.
std::string Escape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte == 0 || byte >= 0x80) {
            // The lead byte gives the sequence length, and the whole sequence is checked. 0xC3
            // 0xA9 is copied as is, while a lone 0xA9 (length 0) becomes \xA9.
            const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
            if (length > 0 && i + length <= value.size() &&
                IsValidUtf8(std::string_view(value).substr(i, length))) {
                out.append(value, i, length);
                // This skips the rest of the sequence; the loop's ++i passes its last byte.
                i += length - 1;
            } else {
                out += "\\x";
                AppendHexByte(out, byte, HexCase::Upper);
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end is kept as it stands.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        // The \x escape needs two hex digits: "\x41" gives 'A'. Otherwise the backslash is dropped
        // and the x kept, so "\xZ1" gives "xZ1".
        if (next == 'x' && i + 2 < value.size() && HexDigitValue(value[i + 1]) >= 0 &&
            HexDigitValue(value[i + 2]) >= 0) {
            out +=
                static_cast<char>(HexDigitValue(value[i + 1]) * 16 + HexDigitValue(value[i + 2]));
            i += 2;
        } else {
            // Any other escaped character stands for itself: "\\" gives one backslash, and "\q"
            // gives "q".
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        }
    }
    return out;
}

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}
}  // namespace

IniFileStore::IniFileStore(std::string path, Waiter* waiter)
    : path_(std::move(path)), saver_(waiter) {
    // The first section is the unnamed one, holding lines before any header. It has no entry in
    // sectionIndex_.
    sections_.push_back({"", {}});
    std::error_code ec;
    // A missing file, or an error asking about it, gives an empty store with no load error.
    if (!std::filesystem::exists(path_, ec)) {
        return;
    }
    try {
        // file_size is called without an error code, so a failure throws and lands in the catch
        // below.
        if (std::filesystem::file_size(path_) > kMaxFileBytes) {
            throw FileError(path_, "Options file is too large");
        }
        Parse(DecodeText(ReadFileBytes(path_)).text);
    } catch (const std::exception& e) {
        loadError_ = e.what();
        // Everything parsed so far is dropped, leaving only the unnamed section.
        sections_.assign(1, {"", {}});
        sectionIndex_.clear();
    }
}

std::string IniFileStore::DefaultPath() {
    return UserConfigPath() + "/QuilletUploader/QuilletUploader.ini";
}

void IniFileStore::Parse(const std::string& text) {
    Section* current = &sections_.front();
    for (const std::string& raw : SplitLines(text)) {
        const std::string line = Trim(raw);
        // Headers are matched on the trimmed line, but the name keeps inner spaces: "[ Main ]"
        // names the section " Main ". A repeated header continues the earlier section of that
        // name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &SectionNamed(line.substr(1, line.size() - 2));
            continue;
        }
        size_t eq = raw.find('=');
        // The name is trimmed but the value after '=' is not: "Key = v" gives name "Key" and value
        // " v".
        std::string name = eq == std::string::npos ? std::string() : Trim(raw.substr(0, eq));
        // Lines that name no entry are kept as they stand, like comments.
        if (name.empty() || line.front() == ';' || line.front() == '#') {
            current->lines.push_back({"", raw});
            continue;
        }
        current->lines.push_back({std::move(name), Unescape(raw.substr(eq + 1))});
    }
}

IniFileStore::Section& IniFileStore::SectionNamed(const std::string& name) {
    // The index entry is added only for a new name, with the position the section is about to
    // take.
    auto [it, added] = sectionIndex_.try_emplace(name, sections_.size());
    if (added) {
        sections_.push_back({name, {}});
    }
    return sections_[it->second];
}

std::optional<std::string> IniFileStore::Read(const std::string& section,
                                              const std::string& name) const {
    auto it = sectionIndex_.find(section);
    if (it == sectionIndex_.end()) {
        return std::nullopt;
    }
    for (const Line& line : sections_[it->second].lines) {
        // The first matching entry wins, and raw lines, which have empty names, never match.
        if (!line.name.empty() && line.name == name) {
            return line.value;
        }
    }
    return std::nullopt;
}

void IniFileStore::Write(const std::string& section, const std::string& name,
                         const std::string& value) {
    // Names with '=', CR, LF or '[' would not parse back as the same entry.
    if (name.empty() || name.find_first_of("=\r\n[") != std::string::npos) {
        throw QuillError("Invalid option name: " + name);
    }
    Section& s = SectionNamed(section);
    for (Line& line : s.lines) {
        // The first entry with this name is updated in place; otherwise the entry is appended at
        // the end of the section.
        if (line.name == name) {
            line.value = value;
            return;
        }
    }
    s.lines.push_back({name, value});
}

std::string IniFileStore::Serialize() const {
    std::string out;
    for (const Section& s : sections_) {
        // The unnamed first section is written without a header.
        if (&s != &sections_.front()) {
            if (!out.empty() && out.back() != '\n') {
                out += '\n';
            }
            out += "[" + s.name + "]\n";
        }
        for (const Line& line : s.lines) {
            // Raw lines are written as they were read; entries are escaped again.
            out += line.name.empty() ? line.value : line.name + "=" + Escape(line.value);
            out += '\n';
        }
    }
    return out;
}

void IniFileStore::Flush() {
    // After a failed load, every Flush throws before touching the disk.
    if (!loadError_.empty()) {
        throw QuillError("Options not saved, the options file could not be read: " + loadError_);
    }
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        // create_directories reports no error when the folder already exists.
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            throw FileError(folder.string(), ec.value());
        }
    }
    std::string text = Serialize();
    // A text that begins with U+FEFF would lose it on the next load, where it reads as a
    // byte-order mark; a mark in front keeps it.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.insert(0, "\xEF\xBB\xBF");
    }
    // The 0600 permission bits give read and write to the owner only.
    saver_.Save(path_, std::move(text), 0600);
}

}  // namespace quill
