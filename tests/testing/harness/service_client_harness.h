#pragma once

#include "fakes/fake_upload_view.h"
#include "platform/fake/fake_ports.h"
#include "platform/taskbar_mirror.h"
#include "platform/waiter.h"
#include "settings/endpoints.h"
#include "upload/curl/curl_transport.h"
#include "upload/http_client.h"
#include "upload/send_progress.h"
#include "upload/service_context.h"

namespace quill::testing {

// What a service client runs on, with fakes where the desktop would be: the upload HTTP
// client, the taskbar mirror on a recording taskbar, a recording view with the progress
// handler, US formats and the endpoints a test fills in. `ctx` is ready to hand to a client.
struct ServiceClientHarness {
    ServiceClientHarness()
        : http(HttpProfile::Upload(), waiter, curl),
          mirror(&taskbar),
          progress(http, view, mirror),
          ctx{http, view, locale, mirror, progress, endpoints, waiter} {}
    ServiceClientHarness(const ServiceClientHarness&) = delete;
    ServiceClientHarness& operator=(const ServiceClientHarness&) = delete;

    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient http;
    fake::FakeTaskbarProgress taskbar;
    TaskbarMirror mirror;
    FakeUploadView view;
    SendProgress progress;
    fake::FakeLocale locale;
    Endpoints endpoints;
    ServiceContext ctx;
};

}  // namespace quill::testing
