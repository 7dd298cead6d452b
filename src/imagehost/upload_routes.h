#pragma once

#include "imagehost/guarded_server.h"
#include "imagehost/host_state.h"

namespace quill::imagehost {

// The upload routes: both upload interfaces (POST /2/upload.xml, POST /upload_api.php) and
// the uploader file that describes the form interface (GET /uploader.sxcu).
void AddUploadRoutes(GuardedServer& server, HostState& host);

}  // namespace quill::imagehost
