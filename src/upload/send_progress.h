#pragma once

#include <cstdint>

#include "platform/taskbar_mirror.h"
#include "upload/http_client.h"
#include "upload/progress_pacing.h"
#include "upload/upload_view.h"

namespace quill {

// The send-progress handler of the upload client: advances the progress bar by the pieces
// sent and mirrors it on the taskbar, at most about 25 times a second (each repaint costs
// the window's thread, and pieces of a large body go out hundreds of times a second); the
// start and the end are always shown. Attaches itself to the client's OnSendData.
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
    ProgressPacing pacing_{std::chrono::milliseconds(40)};
};

}  // namespace quill
