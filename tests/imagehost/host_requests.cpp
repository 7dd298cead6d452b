#include "host_requests.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace quill::testing {

namespace {

httplib::Client Client(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    client.set_write_timeout(30, 0);
    return client;
}

std::string PathOf(const std::string& link) {
    const size_t scheme = link.find("://");
    const size_t path = scheme == std::string::npos ? 0 : link.find('/', scheme + 3);
    return path == std::string::npos ? std::string() : link.substr(path);
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t start = text.find(open);
    if (start == std::string::npos) {
        return {};
    }
    const size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? std::string()
                                    : text.substr(start + open.size(), end - start - open.size());
}

}  // namespace

Sent UploadRaw(int port, const std::string& key, const std::string& bytes,
               const std::string& name) {
    httplib::Client client = Client(port);
    const auto res = client.Post("/2/upload.xml?key=" + key + "&name=" + name, bytes,
                                 "application/octet-stream");
    Sent sent;
    if (!res) {
        return sent;
    }
    sent.status = res->status;
    sent.picture = PathOf(Between(res->body, "<original>", "</original>"));
    sent.removal = PathOf(Between(res->body, "<delete_page>", "</delete_page>"));
    return sent;
}

Sent UploadForm(int port, const std::string& key, const std::string& bytes,
                const std::string& name) {
    httplib::Client client = Client(port);
    const httplib::MultipartFormDataItems items = {
        {"key", key, "", ""},
        {"fileupload", bytes, name, "image/png"},
    };
    const auto res = client.Post("/upload_api.php?format=json", items);
    Sent sent;
    if (!res) {
        return sent;
    }
    sent.status = res->status;
    const auto json = nlohmann::json::parse(res->body, nullptr, false);
    if (json.is_object() && json.contains("url")) {
        sent.picture = PathOf(json["url"].get<std::string>());
        sent.removal = PathOf(json["deletion_url"].get<std::string>());
    }
    return sent;
}

Fetched Get(int port, const std::string& path) {
    httplib::Client client = Client(port);
    const auto res = client.Get(path);
    if (!res) {
        return {};
    }
    return {res->status, res->body, res->get_header_value("Location")};
}

Fetched GetUrl(const std::string& url) {
    const size_t path = url.find('/', url.find("://") + 3);
    httplib::Client client(url.substr(0, path));
    const auto res = client.Get(url.substr(path));
    if (!res) {
        return {};
    }
    return {res->status, res->body, res->get_header_value("Location")};
}

int ConfirmRemoval(int port, const std::string& path) {
    httplib::Client client = Client(port);
    const auto res = client.Post(path, "", "application/x-www-form-urlencoded");
    return res ? res->status : 0;
}

}  // namespace quill::testing
