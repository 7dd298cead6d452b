#pragma once

#include "imagehost/guarded_server.h"
#include "imagehost/host_state.h"

namespace quill::imagehost {

// What the host says about itself: its home page (GET /), the version check
// (GET /apps/versioncheck.php), liveness (GET /healthz, while the process serves) and
// readiness (GET /readyz, only while the records and the pictures' store answer too).
void AddStatusRoutes(GuardedServer& server, HostState& host);

}  // namespace quill::imagehost
