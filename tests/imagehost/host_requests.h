#pragma once

#include <string>

namespace quill::testing {

// What an upload got back: the status, and on success the paths (no scheme or host) of
// the picture and its removal.
struct Sent {
    int status = 0;
    std::string picture;
    std::string removal;
};

// Uploads `bytes` through the raw-picture interface of the host at 127.0.0.1:`port`.
Sent UploadRaw(int port, const std::string& key, const std::string& bytes,
               const std::string& name = "shot.png");
// Uploads `bytes` as the file of a form to the form interface, answered in JSON.
Sent UploadForm(int port, const std::string& key, const std::string& bytes,
                const std::string& name = "shot.png");
// GET; the status and body ("" when the request failed).
struct Fetched {
    int status = 0;
    std::string body;
    std::string location;
};
Fetched Get(int port, const std::string& path);
Fetched GetUrl(const std::string& url);
// Confirms a removal page; the status.
int ConfirmRemoval(int port, const std::string& path);

}  // namespace quill::testing
