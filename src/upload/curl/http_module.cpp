/*
 * Exports an unmangled C entry point that returns a new libcurl transport, owned by the caller.
 */
#include "upload/http_module.h"

#include "upload/curl/curl_transport.h"

extern "C" __attribute__((visibility("default"))) quill::HttpTransport* quill_new_http_transport() {
    return quill::MakeCurlTransport().release();
}
