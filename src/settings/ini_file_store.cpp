#include "settings/ini_file_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "settings/folders.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/text_codec.h"

namespace quill {

namespace {
constexpr uintmax_t kMaxFileBytes = 1024 * 1024;

std::string Escape(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += value[i];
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

IniFileStore::IniFileStore(std::string path) : path_(std::move(path)) {
    sections_.push_back({"", {}});
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        return;
    }
    try {
        if (std::filesystem::file_size(path_) > kMaxFileBytes) {
            throw FileError(path_, "Options file is too large");
        }
        Parse(DecodeText(ReadFileBytes(path_)).text);
    } catch (const std::exception& e) {
        loadError_ = e.what();
        sections_.assign(1, {"", {}});
    }
}

std::string IniFileStore::DefaultPath() {
    return UserConfigPath() + "/QuilletUploader/QuilletUploader.ini";
}

void IniFileStore::Parse(const std::string& text) {
    Section* current = &sections_.front();
    for (const std::string& raw : SplitLines(text)) {
        const std::string line = Trim(raw);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &SectionNamed(line.substr(1, line.size() - 2));
            continue;
        }
        size_t eq = raw.find('=');
        if (line.empty() || line.front() == ';' || line.front() == '#' || eq == std::string::npos) {
            current->lines.push_back({"", raw});
            continue;
        }
        current->lines.push_back({Trim(raw.substr(0, eq)), Unescape(raw.substr(eq + 1))});
    }
}

IniFileStore::Section& IniFileStore::SectionNamed(const std::string& name) {
    for (Section& s : sections_) {
        if (s.name == name && &s != &sections_.front()) {
            return s;
        }
    }
    sections_.push_back({name, {}});
    return sections_.back();
}

std::optional<std::string> IniFileStore::Read(const std::string& section,
                                              const std::string& name) const {
    for (size_t i = 1; i < sections_.size(); ++i) {
        if (sections_[i].name != section) {
            continue;
        }
        for (const Line& line : sections_[i].lines) {
            if (!line.name.empty() && line.name == name) {
                return line.value;
            }
        }
    }
    return std::nullopt;
}

void IniFileStore::Write(const std::string& section, const std::string& name,
                         const std::string& value) {
    if (name.empty() || name.find_first_of("=\r\n[") != std::string::npos) {
        throw QuillError("Invalid option name: " + name);
    }
    Section& s = SectionNamed(section);
    for (Line& line : s.lines) {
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
        if (&s != &sections_.front()) {
            if (!out.empty() && out.back() != '\n') {
                out += '\n';
            }
            out += "[" + s.name + "]\n";
        }
        for (const Line& line : s.lines) {
            out += line.name.empty() ? line.value : line.name + "=" + Escape(line.value);
            out += '\n';
        }
    }
    return out;
}

void IniFileStore::Flush() {
    if (!loadError_.empty()) {
        throw QuillError("Options not saved, the options file could not be read: " + loadError_);
    }
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            throw FileError(folder.string(), ec.value());
        }
    }
    WriteFileAtomic(path_, Serialize(), 0600);
}

}  // namespace quill
