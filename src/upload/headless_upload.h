#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "platform/locale.h"
#include "platform/waiter.h"
#include "settings/endpoints.h"
#include "upload/custom/uploader_store.h"
#include "upload/http_client.h"
#include "upload/http_transport.h"
#include "upload/upload_dispatcher.h"

namespace quill {

// What the headless mode takes from the program: the stored settings and the parts other
// folders provide.
struct HeadlessEnv {
    const Endpoints& endpoints;
    int storedService;   // the stored ComboBox1 selection (upload/service_list.h)
    bool directLink;     // the stored "Direct Link" box
    bool enableLogging;  // OptEnableLogging
    SizeOptimizer& optimizer;
    PicturePreview& preview;  // decodes the picture without showing it
    UploadLogSink* log;       // none in an extra instance
    const Locale& locale;
    Waiter& waiter;
    HttpTransportMaker& http;
    std::string tempFolder;  // ends in "/"
    std::ostream& out;       // links
    std::ostream& err;       // every message and status text
    // Why the stored selection cannot be used (a selected uploader that no longer reads);
    // without --service nothing is sent then.
    std::string storedServiceProblem = {};
    std::chrono::seconds uploadTimeout = kDefaultRequestDeadline;  // UploadTimeout, per file
};

// quill-uploader --upload [--service NAME] PATH...
// `args` are the arguments after the program name, starting with "--upload". NAME is one of
// the service words (upload/service_list.h) with `uploaders` as the imported ones; their
// interactive placeholders fail, as there is no one to ask. Without --service the stored
// selection decides; when it cannot be used, nothing is sent. Returns the exit status: 0 every
// path sent with a link, 1 any skipped, failed or without a link (or nothing sent), 2 a usage
// error.
int RunHeadlessUpload(const std::vector<std::string>& args, HeadlessEnv& env,
                      std::vector<UploaderStore::Entry> uploaders = {});

}  // namespace quill
