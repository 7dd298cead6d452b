#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/locale.h"
#include "upload/http_transport.h"

namespace quill {

// quill-uploader --upload [--service imgur|imageshack] PATH... as a whole program: reads the
// options file and the endpoints, sends each path through the same steps as the window
// (headless preview, size optimisation as the options say) and logs each upload when
// OptEnableLogging is on and this is not an extra instance. Needs no display.
struct HeadlessProgramEnv {
    const Locale& locale;
    HttpTransportMaker& http;
    bool extraInstance;  // another instance holds the lock: the upload log is left alone
    std::ostream& out;   // links
    std::ostream& err;   // messages and status texts
    // Done on the main thread in its first waits for the picture work (loading modules).
    std::deque<std::function<void()>> idleWork = {};
};

// Returns the exit status (0 all sent, 1 any skipped or failed, 2 a usage error).
int RunHeadlessProgram(const std::vector<std::string>& args, const HeadlessProgramEnv& env);

}  // namespace quill
