/*
 * Parses the two forms in which files and a service word arrive, process arguments and a UTF-16
 * hand-over payload, into a HandOverRequest, and builds that payload for a sender. Both parsers
 * route each candidate path through AddFile. AddFile keeps only the paths the injected FileTest
 * accepts and sorts them by extension into uploader files or queued files. The service word goes
 * through ServiceIndexForWord.
 */
#include "app/hand_over_request.h"

#include "support/text_codec.h"
#include "support/text_search.h"
#include "upload/service_list.h"

#include <sys/stat.h>

namespace quill {

bool IsExistingFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsUploaderFileName(const std::string& path) {
    constexpr std::string_view kExtension = ".sxcu";
    // The path must be strictly longer than the extension, so a bare ".sxcu" is no uploader file,
    // while "a.SXCU" is one.
    return path.size() > kExtension.size() &&
           AsciiLower(path.substr(path.size() - kExtension.size())) == kExtension;
}

namespace {
// An existing file goes to the queue, or to the import when it is an uploader file.
void AddFile(HandOverRequest& request, const std::string& path, const FileTest& isFile) {
    if (isFile(path)) {
        (IsUploaderFileName(path) ? request.uploaderFiles : request.files).push_back(path);
    }
}
}  // namespace

std::optional<int> ServiceIndexForWord(std::string_view word,
                                       const std::vector<std::string>& imported) {
    return ServiceIndexForName(std::string(word), imported);
}

HandOverRequest ParseCommandLine(const std::vector<std::string>& args, const FileTest& isFile,
                                 const std::vector<std::string>& imported) {
    HandOverRequest request;
    for (const std::string& arg : args) {
        if (arg.empty()) {
            continue;
        }
        // A quote is stripped at each end independently, so "a.png and "a.png" both become a.png.
        std::string path = arg.front() == '"' ? arg.substr(1) : arg;
        if (!path.empty() && path.back() == '"') {
            path.pop_back();
        }
        AddFile(request, path, isFile);
    }
    if (!args.empty()) {
        // The last argument is tried as a service word even when it was also queued as a file. No
        // match leaves serviceIndex empty.
        request.serviceIndex = ServiceIndexForWord(args.back(), imported);
    }
    return request;
}

HandOverRequest ParseHandOverPayload(std::u16string_view payload, const FileTest& isFile,
                                     const std::vector<std::string>& imported) {
    HandOverRequest request;
    // The rest of the text is a view that moves forward: no copy per path.
    std::u16string_view rest = payload.substr(0, payload.find(u'\0'));
    // The closing quote is left in rest, so it opens the next candidate. With "a" "b" imgur the
    // candidates are a, the space between, b, and an empty one after the last quote; imgur, being
    // quote-free, is then the service word.
    while (!rest.empty()) {
        const size_t quote = rest.find(u'"');
        if (quote == std::u16string_view::npos) {
            // One separating space is dropped before the word.
            if (rest.front() == u' ') {
                rest.remove_prefix(1);
            }
            if (auto index = ServiceIndexForWord(Utf16ToUtf8(rest), imported)) {
                request.serviceIndex = index;
            }
            break;
        }
        rest.remove_prefix(quote + 1);
        const size_t next = rest.find(u'"');
        const std::u16string_view candidate =
            next == std::u16string_view::npos ? std::u16string_view() : rest.substr(0, next);
        AddFile(request, Utf16ToUtf8(candidate), isFile);
        if (!rest.empty()) {
            rest.remove_prefix(1);
        }
    }
    return request;
}

std::u16string BuildHandOverPayload(const std::vector<std::string>& paths,
                                    const std::string& serviceWord) {
    std::u16string payload;
    for (const std::string& path : paths) {
        if (!payload.empty()) {
            payload += u' ';
        }
        payload += u'"' + Utf8ToUtf16(path) + u'"';
    }
    if (!serviceWord.empty()) {
        payload += u' ' + Utf8ToUtf16(serviceWord);
    }
    return payload;
}

}  // namespace quill
