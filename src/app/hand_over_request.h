#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// What a command line or a hand-over message asks for: files to queue (existing files
// only, in order), custom uploader files (".sxcu") to import and, when its service word says
// so, the service to select.
struct HandOverRequest {
    std::vector<std::string> files;
    std::optional<int> serviceIndex;  // the selector's entry (upload/service_list.h)
    std::vector<std::string> uploaderFiles = {};
    bool operator==(const HandOverRequest&) const = default;
};

// Whether a path names an existing file.
using FileTest = std::function<bool(const std::string&)>;

// The real test: a regular file (after following links).
bool IsExistingFile(const std::string& path);

// Whether a path names a custom uploader file: it ends in ".sxcu", in any letter case.
bool IsUploaderFileName(const std::string& path);

// "imgur" gives 0, "imageshack" 1, "imgur-v3" 2 and the name of an imported uploader (of
// `imported`, in the store's order) its entry after those, exactly and case-sensitively;
// anything else nothing.
std::optional<int> ServiceIndexForWord(std::string_view word,
                                       const std::vector<std::string>& imported = {});

// The command-line arguments (without the program itself): each non-empty argument loses a
// leading double quote and then a trailing one, and is queued when it names a file; the
// last argument, unchanged, may be a service word.
HandOverRequest ParseCommandLine(const std::vector<std::string>& args, const FileTest& isFile,
                                 const std::vector<std::string>& imported = {});

// A hand-over payload (UTF-16, ending at the first NUL). Quoted paths are queued; the text
// between them is tried as a path too; a final unquoted word may select the service.
HandOverRequest ParseHandOverPayload(std::u16string_view payload, const FileTest& isFile,
                                     const std::vector<std::string>& imported = {});

// The sender's form: each path in double quotes, separated by single spaces, then a space
// and the service word when one is given.
std::u16string BuildHandOverPayload(const std::vector<std::string>& paths,
                                    const std::string& serviceWord);

}  // namespace quill
