/*
 * Assembles the image host. Impl holds the shared HostState and the GuardedServer and opens the
 * picture store in its constructor; Routes then registers the upload, picture and status routes, a
 * JSON request logger and an exception handler. ImageHost passes Bind, Run, Stop and ServeStream
 * on to the server. Bind must come before Run, and it records the bound port in HostState so that
 * Base can fall back to it.
 */
#include "imagehost/image_host.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>

#include "imagehost/guarded_server.h"
#include "imagehost/host_answers.h"
#include "imagehost/host_state.h"
#include "imagehost/picture_routes.h"
#include "imagehost/status_routes.h"
#include "imagehost/upload_routes.h"
#include "support/errors.h"

namespace quill::imagehost {

namespace {

std::string RequestLogLine(const httplib::Request& req, const httplib::Response& res) {
    const auto elapsed = std::chrono::steady_clock::now() - GuardedServer::RequestStart();
    // Streamed answers leave body empty, so their length comes from content_length_.
    const size_t bytes = res.body.empty() ? res.content_length_ : res.body.size();
    // Dumped as one compact line; invalid UTF-8 in a path is replaced rather than throwing.
    return nlohmann::json{
        {"method", req.method},
        {"path", req.path},
        {"status", res.status},
        {"bytes", bytes},
        {"duration_ms", std::chrono::duration<double, std::milli>(elapsed).count()},
    }
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

struct ImageHost::Impl {
    // host is declared before server, so it is built first and server reads the config already
    // moved into it; swapping the two members would make server read a HostConfig not yet built.
    explicit Impl(HostConfig c) : host{std::move(c), nullptr, 0}, server(host.config.connections) {
        const HostConfig& config = host.config;
        host.store =
            OpenPictureStore({config.dataFolder, config.database, config.databasePool, config.s3});
    }

    HostState host;
    GuardedServer server;

    void Routes() {
        AddUploadRoutes(server, host);
        AddPictureRoutes(server, host);
        AddStatusRoutes(server, host);
        if (host.config.requestLog) {
            server.set_logger([this](const httplib::Request& q, const httplib::Response& r) {
                host.config.requestLog(RequestLogLine(q, r));
            });
        }
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
                // Refuse also closes the connection, since a handler that threw may have left the
                // request body unread.
                Refuse(res, 500, "Internal error");
            });
    }
};

ImageHost::ImageHost(HostConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {
    impl_->Routes();
}

ImageHost::~ImageHost() = default;

int ImageHost::Bind() {
    const HostConfig& c = impl_->host.config;
    impl_->host.port = impl_->server.BindWithBacklog(c.address, c.port);
    // BindWithBacklog gives -1 when it cannot bind.
    if (impl_->host.port <= 0) {
        throw QuillError("cannot listen on " + c.address + ":" + std::to_string(c.port));
    }
    return impl_->host.port;
}

void ImageHost::Run() {
    impl_->server.listen_after_bind();
}

void ImageHost::Stop() {
    impl_->server.stop();
}

void ImageHost::ServeStream(httplib::Stream& stream) {
    impl_->server.ServeStream(stream);
}

}  // namespace quill::imagehost
