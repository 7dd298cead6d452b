#pragma once

#include <memory>

#include "upload/http_transport.h"

namespace quill {

// HTTP/1.0 over libcurl's multi interface, one connection per request, no proxy, http and
// https only; redirects are left to the client. Uses nothing of the program but the
// interfaces in http_transport.h, so it can also be built into a module of its own.
std::unique_ptr<HttpTransport> MakeCurlTransport();

// The transports of a program that links libcurl.
class CurlTransportMaker : public HttpTransportMaker {
public:
    std::unique_ptr<HttpTransport> MakeTransport() override { return MakeCurlTransport(); }
};

}  // namespace quill
