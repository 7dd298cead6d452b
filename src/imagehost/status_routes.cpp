/*
 * Registers the routes through which the host describes itself: a fixed home page, the version
 * answer, a liveness check that always says ok, and a readiness check that asks the picture store.
 */
#include "imagehost/status_routes.h"

#include "imagehost/host_answers.h"

namespace quill::imagehost {

void AddStatusRoutes(GuardedServer& server, HostState& host) {
    server.Get("/", [](const httplib::Request&, httplib::Response& r) {
        Page(r, "Quill Uploader image host",
             "<h1>Quill Uploader image host</h1>\n<p>This host stores the pictures sent to "
             "it and serves them back.</p>");
    });
    // The latest version is copied into the handler when the route is added, so later changes to
    // the config do not reach it.
    server.Get("/apps/versioncheck.php", [latest = host.config.latestVersion](
                                             const httplib::Request& q, httplib::Response& r) {
        // Any other app name gets a bare 404 without a body.
        if (q.get_param_value("app") != "QuilletUploader") {
            r.status = 404;
            return;
        }
        r.set_content("Quill Uploader\r\n" + std::to_string(latest) + "\r\n", "text/plain");
    });
    server.Get("/healthz", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("ok\n", "text/plain");
    });
    // The handler keeps a reference to the store, which must outlive the server.
    server.Get("/readyz", [&store = *host.store](const httplib::Request&, httplib::Response& r) {
        const bool ready = store.Ready();
        r.status = ready ? 200 : 503;
        r.set_content(ready ? "ready\n" : "the records or the pictures cannot be reached\n",
                      "text/plain");
    });
}

}  // namespace quill::imagehost
