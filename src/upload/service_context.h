#pragma once

#include <atomic>
#include <string>

#include "platform/locale.h"
#include "platform/taskbar_mirror.h"
#include "platform/waiter.h"
#include "settings/endpoints.h"
#include "upload/body_source.h"
#include "upload/http_client.h"
#include "upload/send_progress.h"
#include "upload/upload_view.h"

namespace quill {

// What both service clients work with; all owned by the caller.
struct ServiceContext {
    HttpClient& http;  // the upload profile, HttpCli1
    UploadView& view;
    const Locale& locale;
    TaskbarMirror& taskbar;
    SendProgress& progress;
    const Endpoints& endpoints;
    Waiter& waiter;  // the one the HTTP client waits through
    // Set by Cancel: ends the reading of an answer that a worker is searching. Null: the
    // reading runs to its end or its budget.
    std::atomic<bool>* stopReading = nullptr;
};

// Shared steps of both clients.
namespace service {
// "Sending picture... 1.50 KB - a.png"
std::string SendingText(const ServiceContext& ctx, const std::string& path);
// Posts `body` on the upload client with the progress bar and taskbar following it. A
// failure, or an answer larger than a service's XML answer can be (16 KiB), sets the
// taskbar's error state and comes back as "Send Error: " and its text; success gives an
// empty text.
std::string PostBody(ServiceContext& ctx, ComposedBody& body, const std::string& contentType);
}  // namespace service

}  // namespace quill
