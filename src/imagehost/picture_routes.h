#pragma once

#include "imagehost/guarded_server.h"
#include "imagehost/host_state.h"

namespace quill::imagehost {

// The routes that serve what was stored: the picture (GET /i/<id>.<ext>), its page
// (GET /p/<id>) and its removal page with the removal itself (GET and POST
// /delete/<hash>).
void AddPictureRoutes(GuardedServer& server, HostState& host);

}  // namespace quill::imagehost
