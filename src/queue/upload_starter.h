#pragma once

#include "upload/upload_request.h"

namespace quill {

// The upload path as the pump sees it.
class UploadStarter {
public:
    virtual ~UploadStarter() = default;
    // Carries one file through optimisation, sending and follow-up. Synchronous: it returns
    // when the file has been handled, and runs nested events while it waits (so the pump
    // may tick meanwhile).
    virtual void SetUpload(const UploadRequest& request) = 0;
    // True while a service client runs; the pump takes nothing then.
    virtual bool Uploading() const = 0;
    // Aborts the request that carries the running upload (Cancel); no effect when nothing
    // is being sent.
    virtual void AbortUpload() = 0;
};

}  // namespace quill
