#pragma once

#include <string>

namespace quill {

// Hands addresses and folders to the desktop (xdg-open).
class Shell {
public:
    virtual ~Shell() = default;
    // Opens an http or https address in the browser; an adapter refuses any other scheme,
    // since addresses come from outside (servers, logs, settings).
    virtual void OpenUrl(const std::string& url) = 0;
    // Opens one of the program's own folders (a local path, never an address).
    virtual void OpenFolder(const std::string& path) = 0;
    // Opens a local file with the desktop's application for its type. Both hand a local
    // path to the same opener, so adapters need not tell them apart.
    virtual void OpenDocument(const std::string& path) { OpenFolder(path); }
};

// Opens `url` only when it is an http or https address; anything else is ignored.
void OpenWebAddress(Shell& shell, const std::string& url);

}  // namespace quill
