#pragma once

#include <string>

namespace quill {

// The upload dispatcher as the pump sees it.
class UploadStarter {
public:
    virtual ~UploadStarter() = default;
    // Carries one file through optimisation, sending and follow-up. Synchronous: it returns
    // when the file has been handled, and runs nested events while it waits (so the pump
    // may tick meanwhile). It starts the pump again at its end, whatever the outcome.
    virtual void SetUpload(const std::string& path) = 0;
    // True while a service client runs (the `Uploading` flag); the pump takes nothing then.
    virtual bool Uploading() const = 0;
    // Aborts the request of the HTTP client that carries uploads (Cancel); no effect when
    // nothing is being sent.
    virtual void AbortUpload() = 0;
};

}  // namespace quill
