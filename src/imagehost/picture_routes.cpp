/*
 * Serves the pictures that were stored: the image bytes, an HTML page showing the image, and a
 * two-step removal. A GET shows a confirmation form, and a POST to the same address removes the
 * picture. Each route captures one copied PictureRoutes holding a reference to the host's
 * PictureStore. The routes read the 32-hex-digit id or removal hash from the first regex capture.
 */
#include "imagehost/picture_routes.h"

#include <optional>

#include "imagehost/host_answers.h"
#include "support/web_text.h"

namespace quill::imagehost {

namespace {

class PictureRoutes {
public:
    explicit PictureRoutes(HostState& host) : store_(*host.store) {}

    void ServePicture(const httplib::Request& req, httplib::Response& res) const {
        std::optional<PictureRecord> r = store_.FindById(req.matches[1]);
        // The extension in the address must match the stored one, so a PNG asked for as
        // /i/<id>.jpg answers 404.
        if (!r || r->fileName != std::string(req.matches[1]) + std::string(req.matches[2])) {
            res.status = 404;
            return;
        }
        res.set_header("X-Content-Type-Options", "nosniff");
        // A direct address is only good for a while, so the redirect is marked no-store to keep
        // clients from caching it.
        if (std::optional<std::string> direct = store_.objects().DirectAddress(r->fileName)) {
            res.set_redirect(*direct, 302);
            res.set_header("Cache-Control", "no-store");
            return;
        }
        // Checked before streaming so that a missing object gets a 404 rather than a response
        // broken off midway.
        if (!store_.objects().Has(r->fileName)) {
            res.status = 404;
            return;
        }
        // The lambda runs after this method returns, so it captures the file name by value. The
        // sink's false stops the read, and Read's false ends the response.
        res.set_content_provider(
            r->size, r->contentType,
            [&store = store_, name = r->fileName](size_t offset, size_t, httplib::DataSink& sink) {
                return store.objects().Read(name, offset, [&](const char* data, size_t length) {
                    return sink.write(data, length);
                });
            });
    }

    void ServePage(const httplib::Request& req, httplib::Response& res) const {
        std::optional<PictureRecord> r = store_.FindById(req.matches[1]);
        if (!r) {
            NotFound(res);
            return;
        }
        Page(res, HtmlEscape(r->originalName),
             "<h1>" + HtmlEscape(r->originalName) + "</h1>\n<p><img src=\"/i/" + r->fileName +
                 "\" alt=\"\"></p>");
    }

    // Only shows the form; nothing is removed by a GET, so just following the link removes
    // nothing.
    void AskRemoval(const httplib::Request& req, httplib::Response& res) const {
        std::optional<PictureRecord> r = store_.FindByDeleteHash(req.matches[1]);
        if (!r) {
            NotFound(res);
            return;
        }
        Page(res, "Remove picture",
             "<p>Remove " + HtmlEscape(r->originalName) +
                 " for good?</p>\n<form method=\"post\" "
                 "action=\"/delete/" +
                 r->deleteHash + "\"><button type=\"submit\">Remove picture</button></form>");
    }

    void Remove(const httplib::Request& req, httplib::Response& res) const {
        // False means no record had this hash, which includes a concurrent removal that deleted it
        // first.
        if (!store_.Remove(req.matches[1])) {
            NotFound(res);
            return;
        }
        Page(res, "Removed", "<p>The picture has been removed.</p>");
    }

private:
    static void NotFound(httplib::Response& res) {
        res.status = 404;
        Page(res, "Not found", "<p>No such picture.</p>");
    }

    PictureStore& store_;
};

}  // namespace

void AddPictureRoutes(GuardedServer& server, HostState& host) {
    // Lowercase only: an id written in capitals does not match the route.
    const std::string hex = "([0-9a-f]{32})";
    const PictureRoutes routes(host);
    server.Get(
        "/i/" + hex + R"((\.png|\.jpg|\.gif|\.bmp))",
        [routes](const httplib::Request& q, httplib::Response& r) { routes.ServePicture(q, r); });
    server.Get("/p/" + hex, [routes](const httplib::Request& q, httplib::Response& r) {
        routes.ServePage(q, r);
    });
    server.Get("/delete/" + hex, [routes](const httplib::Request& q, httplib::Response& r) {
        routes.AskRemoval(q, r);
    });
    server.Post("/delete/" + hex,
                [routes](const httplib::Request& q, httplib::Response& r) { routes.Remove(q, r); });
}

}  // namespace quill::imagehost
