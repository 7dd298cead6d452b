#pragma once

#include <string>

namespace quill {

// How one upload ended, for those who follow uploads (desktop notices, kept removal pages).
struct UploadReport {
    bool delivered = false;  // the service took the picture and gave a usable link
    std::string link;        // the checked link (delivered only)
    std::string deleteUrl;   // the removal page the service named (delivered only; may be empty)
    std::string failure;     // why it was not delivered, as shown to the user
};

// Told once per upload that reached a service and either delivered or failed with a reason.
// A cancelled upload (no reason) and a file that never reached a service are not reported.
class UploadListener {
public:
    virtual ~UploadListener() = default;
    virtual void UploadFinished(const UploadReport& report) = 0;
};

}  // namespace quill
