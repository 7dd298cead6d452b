#include "imagehost/image_host.h"

#include <fcntl.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "imagehost/generated_names.h"
#include "imagehost/guarded_server.h"
#include "imagehost/picture_kind.h"
#include "imagehost/picture_store.h"
#include "support/errors.h"
#include "support/text_search.h"
#include "support/web_text.h"

namespace quill::imagehost {

namespace {

constexpr int64_t kUploadsPerHour = 12500;
// The plain fields of an upload form: the host reads only the key, so a form is held to a
// few small ones.
constexpr size_t kMaxFieldBytes = 4096;
constexpr size_t kMaxFormFields = 32;
constexpr size_t kMaxFormFieldsBytes = 64 * 1024;

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An upload being received, written to a hidden file in the pictures folder (removed
// again unless it is kept). Writes stop at the size limit or at the first failed write.
class Incoming {
public:
    Incoming(std::string path, uint64_t limit) : path_(std::move(path)), limit_(limit) {
        file_ = std::fopen(path_.c_str(), "wb");
        if (file_ == nullptr) {
            throw FileError(path_, errno);
        }
        // Bodies arrive in pieces of a few kilobytes: written out in larger steps.
        std::setvbuf(file_, nullptr, _IOFBF, size_t{64} << 10);
    }
    ~Incoming() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
        // Gone already when the store took it.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    Incoming(const Incoming&) = delete;
    Incoming& operator=(const Incoming&) = delete;

    bool Write(const char* data, size_t length) {
        if (size_ + length > limit_) {
            tooLarge_ = true;
            return false;
        }
        if (head_.size() < 16) {
            head_.append(data, std::min(length, 16 - head_.size()));
        }
        if (std::fwrite(data, 1, length, file_) != length) {
            writeFailed_ = true;
            return false;
        }
        size_ += length;
        return true;
    }
    // Writes out what is buffered; false when any write failed on the way.
    bool Finish() {
        // Starts writing the picture out now, so that it is on its way while the upload's
        // pending note is committed; the store still waits for it before the record.
        if (std::fflush(file_) == 0) {
            ::sync_file_range(::fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE);
        }
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return !writeFailed_ && closed;
    }
    const std::string& path() const { return path_; }
    bool tooLarge() const { return tooLarge_; }
    bool writeFailed() const { return writeFailed_; }
    uint64_t size() const { return size_; }
    const std::string& head() const { return head_; }

private:
    std::string path_;
    uint64_t limit_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
    bool tooLarge_ = false;
    bool writeFailed_ = false;
    std::string head_;
};

// The plain fields of an upload form as they arrive, held to kMaxFormFields parts of at
// most kMaxFieldBytes each and kMaxFormFieldsBytes together: a form that sends more is
// refused as soon as it does, however long it says it is.
class FormFields {
public:
    // Starts the next plain part; false when the form has too many.
    bool Begin(const std::string& name) {
        if (++parts_ > kMaxFormFields) {
            tooLarge_ = true;
            return false;
        }
        current_ = &values_[name];
        return true;
    }
    bool Append(const char* data, size_t length) {
        if (current_->size() + length > kMaxFieldBytes || bytes_ + length > kMaxFormFieldsBytes) {
            tooLarge_ = true;
            return false;
        }
        current_->append(data, length);
        bytes_ += length;
        return true;
    }
    std::string Value(const std::string& name) const {
        const auto it = values_.find(name);
        return it == values_.end() ? std::string() : it->second;
    }
    bool tooLarge() const { return tooLarge_; }

private:
    std::map<std::string, std::string> values_;
    std::string* current_ = nullptr;
    size_t parts_ = 0;
    size_t bytes_ = 0;
    bool tooLarge_ = false;
};

// How an upload is answered: the XML of its interface, or JSON for uploads that ask for it.
enum class AnswerForm { Xml, Json };

AnswerForm FormOf(const httplib::Request& req) {
    return req.get_param_value("format") == "json" ? AnswerForm::Json : AnswerForm::Xml;
}

void Error(httplib::Response& res, int status, const std::string& message,
           AnswerForm form = AnswerForm::Xml) {
    res.status = status;
    if (form == AnswerForm::Json) {
        res.set_content(nlohmann::json{{"error", message}}.dump() + "\n", "application/json");
        return;
    }
    res.set_content("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<error><message>" +
                        HtmlEscape(message) + "</message></error>\n",
                    "text/xml");
}

// An error for a request whose body is not read to its end: the connection closes after
// the answer.
void Refuse(httplib::Response& res, int status, const std::string& message,
            AnswerForm form = AnswerForm::Xml) {
    Error(res, status, message, form);
    GuardedServer::CloseAfterAnswer();
}

// Checks the announced body length against `limit` and answers the refusal itself. A
// chunked body announces none; it is held to the limit while it arrives.
bool BodyLengthAccepted(const httplib::Request& req, httplib::Response& res, uint64_t limit,
                        AnswerForm form = AnswerForm::Xml) {
    if (AsciiLower(req.get_header_value("Transfer-Encoding")) == "chunked") {
        return true;
    }
    const std::string text = req.get_header_value("Content-Length");
    long long announced = 0;
    if (req.get_header_value_count("Content-Length") == 0) {
        Refuse(res, 411, "The request announces no length", form);
        return false;
    }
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
    if (incoming.tooLarge() || GuardedServer::BodyPastLimit()) {
        Refuse(res, 413, "The picture is larger than the limit", form);
    } else if (incoming.writeFailed()) {
        Refuse(res, 500, "The picture could not be stored", form);
    } else {
        Refuse(res, 400, "The upload did not arrive whole", form);
    }
}

std::string RequestLogLine(const httplib::Request& req, const httplib::Response& res) {
    const auto elapsed = std::chrono::steady_clock::now() - GuardedServer::RequestStart();
    const size_t bytes = res.body.empty() ? res.content_length_ : res.body.size();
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
    explicit Impl(HostConfig c)
        : config(std::move(c)),
          server(config.connections),
          store(OpenPictureStore(
              {config.dataFolder, config.database, config.databasePool, config.s3})) {}

    HostConfig config;
    GuardedServer server;
    std::unique_ptr<PictureStore> store;
    int port = 0;

    bool KeyAccepted(const std::string& key) const {
        return config.keys.empty() ||
               std::find(config.keys.begin(), config.keys.end(), key) != config.keys.end();
    }

    // The key an upload carries in the X-Api-Key header (uploader files send it there).
    bool HeaderKeyAccepted(const httplib::Request& req) const {
        return req.has_header("X-Api-Key") && KeyAccepted(req.get_header_value("X-Api-Key"));
    }

    // Links start with the public address when one is set; otherwise they point back at the
    // address the client used, when it is a plain host[:port].
    std::string Base(const httplib::Request& req) const {
        if (!config.publicUrl.empty()) {
            return config.publicUrl;
        }
        std::string host = req.get_header_value("Host");
        bool plain =
            !host.empty() && host.size() < 256 &&
            std::all_of(host.begin(), host.end(), [](unsigned char c) {
                return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
            });
        return "http://" + (plain ? host : config.address + ":" + std::to_string(port));
    }

    // Checks and files a received picture; answers the error itself and returns nothing
    // when it is refused.
    std::optional<PictureRecord> Store(Incoming& incoming, const std::string& service,
                                       const std::string& name, httplib::Response& res,
                                       AnswerForm form = AnswerForm::Xml) {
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
        if (!incoming.Finish() || !store->Place(incoming.path(), r)) {
            Error(res, 500, "The picture could not be stored", form);
            return std::nullopt;
        }
        return r;
    }

    void UploadImgur(const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& reader) {
        if (!KeyAccepted(req.get_param_value("key"))) {
            Refuse(res, 403, "Invalid API key");
            return;
        }
        if (!BodyLengthAccepted(req, res, config.maxPictureBytes)) {
            return;
        }
        GuardedServer::AllowBody(config.maxPictureBytes);
        Incoming incoming(store->IncomingPath(), config.maxPictureBytes);
        if (!reader(
                [&](const char* data, size_t length) { return incoming.Write(data, length); })) {
            ReceiveFailed(res, incoming);
            return;
        }
        std::optional<PictureRecord> r = Store(incoming, "imgur", req.get_param_value("name"), res);
        if (!r) {
            return;
        }
        const std::string base = Base(req);
        const int64_t now = Now();
        const int64_t remaining =
            std::max<int64_t>(0, kUploadsPerHour - store->CountSince(now - 3600));
        res.set_header("X-RateLimit-Limit", std::to_string(kUploadsPerHour));
        res.set_header("X-RateLimit-Remaining", std::to_string(remaining));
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
                          const httplib::ContentReader& reader) {
        const AnswerForm form = FormOf(req);
        const bool headerKey = HeaderKeyAccepted(req);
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
                isFile = !header.filename.empty() && !incoming;
                if (!isFile) {
                    return fields.Begin(header.name);
                }
                if (!headerKey && !KeyAccepted(fields.Value("key"))) {
                    keyRefused = true;
                    return false;
                }
                incoming.emplace(store->IncomingPath(), config.maxPictureBytes);
                fileName = header.filename;
                return true;
            },
            [&](const char* data, size_t length) {
                return isFile ? incoming->Write(data, length) : fields.Append(data, length);
            });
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
        if (!headerKey && !KeyAccepted(fields.Value("key"))) {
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
        const std::string base = Base(req);
        const std::string image = base + "/i/" + r->fileName;
        const std::string page = base + "/p/" + r->id;
        if (form == AnswerForm::Json) {
            res.set_content(nlohmann::json{{"url", image},
                                           {"page", page},
                                           {"deletion_url", base + "/delete/" + r->deleteHash}}
                                    .dump() +
                                "\n",
                            "application/json");
            return;
        }
        res.set_content(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<imginfo>\n<links>\n"
            "<image_link>" +
                image +
                "</image_link>\n"
                "<image_html>&lt;a href=&quot;" +
                page + "&quot;&gt;&lt;img src=&quot;" + image +
                "&quot; border=&quot;0&quot;/&gt;&lt;/a&gt;</image_html>\n"
                "<done_page>" +
                base + "/delete/" + r->deleteHash +
                "?from=imageshack&amp;ask=1</done_page>\n</links>\n</imginfo>\n",
            "text/xml");
    }

    // An uploader file for this host in the common .sxcu format: a multipart form to the
    // form interface, answered in JSON. Where the host takes only some keys, the file holds
    // a key, so it is handed out only to a request that shows one (X-Api-Key header, or
    // key in the query): the same key goes into the file.
    void HandOutUploader(const httplib::Request& req, httplib::Response& res) const {
        std::string key;
        if (!config.keys.empty()) {
            key = req.has_header("X-Api-Key") ? req.get_header_value("X-Api-Key")
                                              : req.get_param_value("key");
            if (!KeyAccepted(key)) {
                res.status = 403;
                res.set_content(
                    "This host takes only uploads with a key: ask for the uploader file with "
                    "the key in an X-Api-Key header or as /uploader.sxcu?key=KEY.\n",
                    "text/plain");
                return;
            }
        }
        const std::string base = Base(req);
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
        file["URL"] = "{json:url}";
        file["DeletionURL"] = "{json:deletion_url}";
        file["ErrorMessage"] = "{json:error}";
        res.set_header("Content-Disposition", "attachment; filename=\"uploader.sxcu\"");
        res.set_header("Cache-Control", "no-store");
        res.set_content(file.dump(2) + "\n", "application/json");
    }

    void ServePicture(const httplib::Request& req, httplib::Response& res) {
        std::optional<PictureRecord> r = store->FindById(req.matches[1]);
        if (!r || r->fileName != std::string(req.matches[1]) + std::string(req.matches[2])) {
            res.status = 404;
            return;
        }
        res.set_header("X-Content-Type-Options", "nosniff");
        if (std::optional<std::string> direct = store->objects().DirectAddress(r->fileName)) {
            res.set_redirect(*direct, 302);
            res.set_header("Cache-Control", "no-store");
            return;
        }
        if (!store->objects().Has(r->fileName)) {
            res.status = 404;
            return;
        }
        res.set_content_provider(
            r->size, r->contentType,
            [this, name = r->fileName](size_t offset, size_t, httplib::DataSink& sink) {
                return store->objects().Read(name, offset, [&](const char* data, size_t length) {
                    return sink.write(data, length);
                });
            });
    }

    static void Page(httplib::Response& res, const std::string& title, const std::string& body) {
        res.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                            "</title></head><body>\n" + body + "\n</body></html>\n",
                        "text/html; charset=utf-8");
    }

    void ServePage(const httplib::Request& req, httplib::Response& res) {
        std::optional<PictureRecord> r = store->FindById(req.matches[1]);
        if (!r) {
            res.status = 404;
            Page(res, "Not found", "<p>No such picture.</p>");
            return;
        }
        Page(res, HtmlEscape(r->originalName),
             "<h1>" + HtmlEscape(r->originalName) + "</h1>\n<p><img src=\"/i/" + r->fileName +
                 "\" alt=\"\"></p>");
    }

    void AskRemoval(const httplib::Request& req, httplib::Response& res) {
        std::optional<PictureRecord> r = store->FindByDeleteHash(req.matches[1]);
        if (!r) {
            res.status = 404;
            Page(res, "Not found", "<p>No such picture.</p>");
            return;
        }
        Page(res, "Remove picture",
             "<p>Remove " + HtmlEscape(r->originalName) +
                 " for good?</p>\n<form method=\"post\" "
                 "action=\"/delete/" +
                 r->deleteHash + "\"><button type=\"submit\">Remove picture</button></form>");
    }

    void Remove(const httplib::Request& req, httplib::Response& res) {
        if (!store->Remove(req.matches[1])) {
            res.status = 404;
            Page(res, "Not found", "<p>No such picture.</p>");
            return;
        }
        Page(res, "Removed", "<p>The picture has been removed.</p>");
    }

    void Version(const httplib::Request& req, httplib::Response& res) const {
        if (req.get_param_value("app") != "QuilletUploader") {
            res.status = 404;
            return;
        }
        res.set_content("Quill Uploader\r\n" + std::to_string(config.latestVersion) + "\r\n",
                        "text/plain");
    }

    void Routes() {
        const std::string hex = "([0-9a-f]{32})";
        server.Post("/2/upload.xml", [this](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& reader) {
            UploadImgur(req, res, reader);
        });
        server.Post("/upload_api.php", [this](const httplib::Request& req, httplib::Response& res,
                                              const httplib::ContentReader& reader) {
            UploadImageShack(req, res, reader);
        });
        server.Get("/i/" + hex + R"((\.png|\.jpg|\.gif|\.bmp))",
                   [this](const httplib::Request& q, httplib::Response& r) { ServePicture(q, r); });
        server.Get("/p/" + hex,
                   [this](const httplib::Request& q, httplib::Response& r) { ServePage(q, r); });
        server.Get("/delete/" + hex,
                   [this](const httplib::Request& q, httplib::Response& r) { AskRemoval(q, r); });
        server.Post("/delete/" + hex,
                    [this](const httplib::Request& q, httplib::Response& r) { Remove(q, r); });
        server.Get("/", [](const httplib::Request&, httplib::Response& r) {
            Page(r, "Quill Uploader image host",
                 "<h1>Quill Uploader image host</h1>\n<p>This host stores the pictures sent to "
                 "it and serves them back.</p>");
        });
        server.Get("/uploader.sxcu", [this](const httplib::Request& q, httplib::Response& r) {
            HandOutUploader(q, r);
        });
        server.Get("/apps/versioncheck.php",
                   [this](const httplib::Request& q, httplib::Response& r) { Version(q, r); });
        server.Get("/healthz", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("ok\n", "text/plain");
        });
        server.Get("/readyz", [this](const httplib::Request&, httplib::Response& r) {
            const bool ready = store->Ready();
            r.status = ready ? 200 : 503;
            r.set_content(ready ? "ready\n" : "the records or the pictures cannot be reached\n",
                          "text/plain");
        });
        if (config.requestLog) {
            server.set_logger([this](const httplib::Request& q, const httplib::Response& r) {
                config.requestLog(RequestLogLine(q, r));
            });
        }
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
                Refuse(res, 500, "Internal error");
            });
    }
};

ImageHost::ImageHost(HostConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {
    impl_->Routes();
}

ImageHost::~ImageHost() = default;

int ImageHost::Bind() {
    const HostConfig& c = impl_->config;
    impl_->port = impl_->server.BindWithBacklog(c.address, c.port);
    if (impl_->port <= 0) {
        throw QuillError("cannot listen on " + c.address + ":" + std::to_string(c.port));
    }
    return impl_->port;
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
