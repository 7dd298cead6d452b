#pragma once

#include <cstdint>

#include "platform/taskbar_mirror.h"
#include "upload/http_client.h"
#include "upload/upload_view.h"

namespace quill {

// The send-progress handler of the upload client: advances the progress bar by each piece
// sent and mirrors it on the taskbar. Attaches itself to the client's OnSendData.
class SendProgress {
public:
    SendProgress(HttpClient& http, UploadView& view, TaskbarMirror& taskbar);
    // Called by the service clients before sending: maximum := body size, position := 0.
    void Start(uint64_t bodySize);

private:
    void Advance(size_t length);

    UploadView& view_;
    TaskbarMirror& taskbar_;
    uint64_t position_ = 0;
    uint64_t max_ = 0;
};

}  // namespace quill
