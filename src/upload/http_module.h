#pragma once

#include "upload/http_transport.h"

// The HTTP transport as a module of its own (libcurl and its libraries), for a program that
// should not pay for loading them before it needs them. Its one entry point makes a new
// transport, owned by the caller; the module stays loaded while any lives.
namespace quill {

inline constexpr const char* kHttpModuleFile = "quill-uploader-http.so";
inline constexpr const char* kHttpModuleEntry = "quill_new_http_transport";
using HttpModuleEntry = HttpTransport* (*)();

}  // namespace quill
