/*
 * Serves the upload interfaces, for an imgur-style XML upload and an ImageShack-style form upload,
 * plus the uploader file that points a client at the form interface. Each upload checks its key
 * and announced length before reading the body, then streams the body into an Incoming. Store
 * sniffs the picture's kind, builds a PictureRecord with random id and delete hash, finishes the
 * file and hands it to the picture store. The answer then gives the picture's image, page and
 * delete links under the request's base address.
 */
#include "imagehost/upload_routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <optional>

#include "imagehost/generated_names.h"
#include "imagehost/host_answers.h"
#include "imagehost/picture_kind.h"
#include "imagehost/upload_body.h"
#include "support/text_search.h"

namespace quill::imagehost {

namespace {

// Only reported in the rate-limit headers; nothing here refuses an upload because of it.
constexpr int64_t kUploadsPerHour = 12500;

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Checks the announced body length against `limit` and answers the refusal itself. A
// chunked body announces none; it is held to the limit while it arrives.
bool BodyLengthAccepted(const httplib::Request& req, httplib::Response& res, uint64_t limit,
                        AnswerForm form = AnswerForm::Xml) {
    // A chunked request skips every length check here; Incoming's own limit catches it while it
    // arrives.
    if (AsciiLower(req.get_header_value("Transfer-Encoding")) == "chunked") {
        return true;
    }
    const std::string text = req.get_header_value("Content-Length");
    long long announced = 0;
    if (req.get_header_value_count("Content-Length") == 0) {
        Refuse(res, 411, "The request announces no length", form);
        return false;
    }
    // Allowing digits only rules out signs and spaces, so `announced` is never negative.
    // ParseWholeInt64 still refuses a value too large for 64 bits.
    if (req.get_header_value_count("Content-Length") > 1 || text.empty() ||
        text.find_first_not_of("0123456789") != std::string::npos ||
        !ParseWholeInt64(text, announced)) {
        Refuse(res, 400, "The announced length is not a number", form);
        return false;
    }
    if (static_cast<unsigned long long>(announced) > limit) {
        Refuse(res, 413, "The picture is larger than the limit", form);
        return false;
    }
    return true;
}

// Answers an upload whose body could not be received or written whole.
void ReceiveFailed(httplib::Response& res, const Incoming& incoming,
                   AnswerForm form = AnswerForm::Xml) {
    // Either Incoming passed its own limit or the server stopped the body, and both answer 413.
    if (incoming.tooLarge() || GuardedServer::BodyPastLimit()) {
        Refuse(res, 413, "The picture is larger than the limit", form);
    } else if (incoming.writeFailed()) {
        Refuse(res, 500, "The picture could not be stored", form);
    } else {
        Refuse(res, 400, "The upload did not arrive whole", form);
    }
}

// Holds only a reference to the host, so each route's lambda copies it cheaply. The HostState must
// outlive the server.
class UploadRoutes {
public:
    explicit UploadRoutes(HostState& host) : host_(host) {}

    // Checks and files a received picture; answers the error itself and returns nothing
    // when it is refused.
    std::optional<PictureRecord> Store(Incoming& incoming, const std::string& service,
                                       const std::string& name, httplib::Response& res,
                                       AnswerForm form = AnswerForm::Xml) const {
        // Incoming keeps at most the first 16 bytes, and the kind is judged from those alone.
        std::optional<PictureKind> kind = SniffPicture(incoming.head());
        if (!kind) {
            Error(res, 400, "Not a PNG, JPEG, GIF or BMP picture", form);
            return std::nullopt;
        }
        PictureRecord r;
        r.id = RandomHex32();
        r.deleteHash = RandomHex32();
        r.fileName = PictureObjectName(r.id, *kind);
        r.contentType = kind->contentType;
        r.service = service;
        r.originalName = name;  // the records keep it as text they can hold
        r.size = incoming.size();
        r.created = Now();
        // The file is closed and flushed before Place takes it. When either fails, the Incoming
        // destructor removes the leftover file.
        if (!incoming.Finish() || !host_.store->Place(incoming.path(), r)) {
            Error(res, 500, "The picture could not be stored", form);
            return std::nullopt;
        }
        return r;
    }

    void UploadImgur(const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& reader) const {
        const HostConfig& config = host_.config;
        // The key comes from the query, so a wrong one is refused before any of the body is read.
        if (!host_.KeyAccepted(req.get_param_value("key"))) {
            Refuse(res, 403, "Invalid API key");
            return;
        }
        if (!BodyLengthAccepted(req, res, config.maxPictureBytes)) {
            return;
        }
        // Called only once the announced length has passed, just before the reader starts.
        GuardedServer::AllowBody(config.maxPictureBytes);
        Incoming incoming(host_.store->IncomingPath(), config.maxPictureBytes);
        if (!reader(
                [&](const char* data, size_t length) { return incoming.Write(data, length); })) {
            ReceiveFailed(res, incoming);
            return;
        }
        std::optional<PictureRecord> r = Store(incoming, "imgur", req.get_param_value("name"), res);
        if (!r) {
            return;
        }
        const std::string base = host_.Base(req);
        const int64_t now = Now();
        // The count includes the picture just stored. Example: 12 records in the last hour gives
        // 12488; more than 12500 gives 0 rather than a negative number.
        const int64_t remaining =
            std::max<int64_t>(0, kUploadsPerHour - host_.store->CountSince(now - 3600));
        res.set_header("X-RateLimit-Limit", std::to_string(kUploadsPerHour));
        res.set_header("X-RateLimit-Remaining", std::to_string(remaining));
        // The next whole hour in Unix seconds, e.g. now 7250 gives (2 + 1) * 3600 = 10800.
        res.set_header("X-RateLimit-Reset", std::to_string((now / 3600 + 1) * 3600));
        res.set_content("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<upload><image><hash>" +
                            r->id + "</hash><deletehash>" + r->deleteHash + "</deletehash><type>" +
                            r->contentType + "</type><size>" + std::to_string(r->size) +
                            "</size></image><links><original>" + base + "/i/" + r->fileName +
                            "</original><imgur_page>" + base + "/p/" + r->id +
                            "</imgur_page><delete_page>" + base + "/delete/" + r->deleteHash +
                            "</delete_page></links></upload>\n",
                        "text/xml");
    }

    // The key must come before the file part, in the form or in the X-Api-Key header: a
    // form with a wrong or missing key is refused when its file part begins, before any of
    // the file is written. A wrong key in the header is refused before the form is read.
    void UploadImageShack(const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& reader) const {
        const HostConfig& config = host_.config;
        const AnswerForm form = FormOf(req);
        // A request without an X-Api-Key header falls through to the form's key field.
        const bool headerKey = host_.HeaderKeyAccepted(req);
        if (req.has_header("X-Api-Key") && !headerKey) {
            Refuse(res, 403, "Invalid API key", form);
            return;
        }
        if (!BodyLengthAccepted(req, res, config.maxPictureBytes, form)) {
            return;
        }
        GuardedServer::AllowBody(config.maxPictureBytes);
        std::optional<Incoming> incoming;
        FormFields fields;
        bool isFile = false;
        bool keyRefused = false;
        std::string fileName;
        const bool whole = reader(
            [&](const httplib::MultipartFormData& header) {
                // Only the first part with a file name becomes the picture; any later file part is
                // taken as one more plain field.
                isFile = !header.filename.empty() && !incoming;
                if (!isFile) {
                    return fields.Begin(header.name);
                }
                // The key field must already have arrived; returning false stops the reader before
                // an Incoming is made.
                if (!headerKey && !host_.KeyAccepted(fields.Value("key"))) {
                    keyRefused = true;
                    return false;
                }
                incoming.emplace(host_.store->IncomingPath(), config.maxPictureBytes);
                fileName = header.filename;
                return true;
            },
            [&](const char* data, size_t length) {
                // Each piece of data goes to whichever part began last.
                return isFile ? incoming->Write(data, length) : fields.Append(data, length);
            });
        // Checked first because a key refusal also ends the reading with `whole` false.
        if (keyRefused) {
            Refuse(res, 403, "Invalid API key", form);
            return;
        }
        if (!whole) {
            if (fields.tooLarge() || GuardedServer::BodyPastLimit()) {
                Refuse(res, 413, "The form is larger than the limit", form);
            } else if (incoming) {
                ReceiveFailed(res, *incoming, form);
            } else {
                Refuse(res, 400, "The upload did not arrive whole", form);
            }
            return;
        }
        // Covers forms that completed without the key check at the file part, such as one with no
        // file part at all.
        if (!headerKey && !host_.KeyAccepted(fields.Value("key"))) {
            Error(res, 403, "Invalid API key", form);
            return;
        }
        if (!incoming) {
            Error(res, 400, "No picture in the form", form);
            return;
        }
        std::optional<PictureRecord> r = Store(*incoming, "imageshack", fileName, res, form);
        if (!r) {
            return;
        }
        AnswerImageShack(res, host_.Base(req), *r, form);
    }

    // An uploader file for this host in the common .sxcu format: a multipart form to the
    // form interface, answered in JSON. Where the host takes only some keys, the file holds
    // a key, so it is handed out only to a request that shows one (X-Api-Key header, or
    // key in the query): the same key goes into the file.
    void HandOutUploader(const httplib::Request& req, httplib::Response& res) const {
        const HostConfig& config = host_.config;
        std::string key;
        // With no keys configured, the file is handed to anyone and carries no Headers entry.
        if (!config.keys.empty()) {
            // A present header wins over the query parameter, even when the header is empty.
            key = req.has_header("X-Api-Key") ? req.get_header_value("X-Api-Key")
                                              : req.get_param_value("key");
            if (!host_.KeyAccepted(key)) {
                res.status = 403;
                res.set_content(
                    "This host takes only uploads with a key: ask for the uploader file with "
                    "the key in an X-Api-Key header or as /uploader.sxcu?key=KEY.\n",
                    "text/plain");
                return;
            }
        }
        const std::string base = host_.Base(req);
        // Ordered JSON keeps the keys in the order they are set here, so Headers lands between
        // Parameters and Body.
        nlohmann::ordered_json file = {
            {"Name", "Quill image host (" + base + ")"},
            {"DestinationType", "ImageUploader"},
            {"RequestMethod", "POST"},
            {"RequestURL", base + "/upload_api.php"},
            {"Parameters", {{"format", "json"}}},
        };
        if (!config.keys.empty()) {
            file["Headers"] = {{"X-Api-Key", key}};
        }
        file["Body"] = "MultipartFormData";
        file["FileFormName"] = "fileupload";
        // These placeholders name the fields of the JSON answer that AnswerImageShack writes.
        file["URL"] = "{json:url}";
        file["DeletionURL"] = "{json:deletion_url}";
        file["ErrorMessage"] = "{json:error}";
        res.set_header("Content-Disposition", "attachment; filename=\"uploader.sxcu\"");
        // The file may hold a key, so it is not kept in caches.
        res.set_header("Cache-Control", "no-store");
        res.set_content(file.dump(2) + "\n", "application/json");
    }

private:
    // The form interface's answer for a stored picture: its XML, or JSON when asked for.
    static void AnswerImageShack(httplib::Response& res, const std::string& base,
                                 const PictureRecord& r, AnswerForm form) {
        const std::string image = base + "/i/" + r.fileName;
        const std::string page = base + "/p/" + r.id;
        if (form == AnswerForm::Json) {
            res.set_content(nlohmann::json{{"url", image},
                                           {"page", page},
                                           {"deletion_url", base + "/delete/" + r.deleteHash}}
                                    .dump() +
                                "\n",
                            "application/json");
            return;
        }
        // The image_html value is HTML escaped inside XML, so it reads back as an anchor around an
        // img tag.
        res.set_content(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<imginfo>\n<links>\n"
            "<image_link>" +
                image +
                "</image_link>\n"
                "<image_html>&lt;a href=&quot;" +
                page + "&quot;&gt;&lt;img src=&quot;" + image +
                "&quot; border=&quot;0&quot;/&gt;&lt;/a&gt;</image_html>\n"
                "<done_page>" +
                base + "/delete/" + r.deleteHash +
                "?from=imageshack&amp;ask=1</done_page>\n</links>\n</imginfo>\n",
            "text/xml");
    }

    HostState& host_;
};

}  // namespace

// Each lambda holds its own copy of `routes`, so the local can end with this function.
void AddUploadRoutes(GuardedServer& server, HostState& host) {
    const UploadRoutes routes(host);
    server.Post("/2/upload.xml", [routes](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
        routes.UploadImgur(req, res, reader);
    });
    server.Post("/upload_api.php", [routes](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& reader) {
        routes.UploadImageShack(req, res, reader);
    });
    server.Get("/uploader.sxcu", [routes](const httplib::Request& q, httplib::Response& r) {
        routes.HandOutUploader(q, r);
    });
}

}  // namespace quill::imagehost
