/*
 * Reads an uploader's JSON file into a CustomUploader, checks it, writes it back, and derives a
 * short service name and a host from it. ParseCustomUploader fills each field from its key,
 * tolerating missing keys and numbers or Booleans where texts are expected, and ends with
 * ValidateCustomUploader, so any uploader it returns has passed those checks. WriteCustomUploader
 * writes the same keys, naming the body kind so that BodyKind reads it back.
 */
#include "upload/custom/custom_uploader.h"

#include <nlohmann/json.hpp>

#include "support/text_search.h"
#include "support/web_address.h"
#include "upload/custom/answer_reading.h"

namespace quill {

namespace {

using json = nlohmann::ordered_json;

// Headers the HTTP client owns: a file that sets them would break the request's framing.
constexpr const char* kReservedHeaders[] = {"host", "content-length", "transfer-encoding",
                                            "connection", "expect"};

// Numbers and Booleans become their JSON text, 5 as "5" and true as "true"; null becomes "".
// Objects and lists throw, naming `key`.
std::string TextOf(const json& value, const std::string& key) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number() || value.is_boolean()) {
        return value.dump();
    }
    if (value.is_null()) {
        return {};
    }
    throw UploaderError("Uploader file: \"" + key + "\" must be a text");
}

// A missing (null) value gives no pairs. Pairs keep the file's order, since ordered_json keeps
// insertion order, and an error names the key path, as in "Headers.X-Key".
TextPairs PairsOf(const json& object, const std::string& key) {
    if (object.is_null()) {
        return {};
    }
    if (!object.is_object()) {
        throw UploaderError("Uploader file: \"" + key + "\" must be an object of texts");
    }
    TextPairs pairs;
    for (const auto& [name, value] : object.items()) {
        pairs.emplace_back(name, TextOf(value, key + "." + name));
    }
    return pairs;
}

// Case does not matter: "JSON", "json" and "Json" all give Json.
UploaderBody BodyKind(const std::string& text) {
    const std::string kind = AsciiLower(text);
    if (kind == "none")
        return UploaderBody::None;
    if (kind == "multipartformdata")
        return UploaderBody::MultipartFormData;
    if (kind == "formurlencoded")
        return UploaderBody::FormURLEncoded;
    if (kind == "json")
        return UploaderBody::Json;
    if (kind == "xml")
        return UploaderBody::Xml;
    if (kind == "binary")
        return UploaderBody::Binary;
    throw UploaderError("Uploader file: unknown body kind \"" + text + "\"");
}

// The names WriteCustomUploader stores, each read back by BodyKind. The return after the switch
// covers a value outside the enumerators.
const char* BodyName(UploaderBody body) {
    switch (body) {
        case UploaderBody::None:
            return "None";
        case UploaderBody::MultipartFormData:
            return "MultipartFormData";
        case UploaderBody::FormURLEncoded:
            return "FormURLEncoded";
        case UploaderBody::Json:
            return "JSON";
        case UploaderBody::Xml:
            return "XML";
        case UploaderBody::Binary:
            return "Binary";
    }
    return "None";
}

bool HasLineBreakOrNul(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// The token characters of HTTP header names: letters, digits and these fifteen marks.
bool IsTokenChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

void CheckHeader(const std::string& name, const std::string& value) {
    if (name.empty()) {
        throw UploaderError("Uploader file: a header has no name");
    }
    for (unsigned char c : name) {
        if (!IsTokenChar(c)) {
            throw UploaderError("Uploader file: \"" + name + "\" is not a header name");
        }
    }
    // Compared case-insensitively, so "Content-Length" is refused as well as "content-length".
    for (const char* reserved : kReservedHeaders) {
        if (AsciiLower(name) == reserved) {
            throw UploaderError("Uploader file: the header \"" + name +
                                "\" is set by the program, not by an uploader");
        }
    }
    // The value is checked as written; BuildCustomRequest checks it again once placeholders are
    // filled in.
    if (HasLineBreakOrNul(value)) {
        throw UploaderError("Uploader file: the header \"" + name + "\" holds a line break");
    }
}

void CheckFieldName(const std::string& name) {
    // A quote or line break would end the quoted name in a multipart part's Content-Disposition,
    // where names are written unescaped.
    if (name.empty() || HasLineBreakOrNul(name) || name.find('"') != std::string::npos) {
        throw UploaderError("Uploader file: \"" + name + "\" is not a usable form field name");
    }
}

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

bool StartsWithWebScheme(const std::string& url) {
    const std::string lower = AsciiLower(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace

void ValidateCustomUploader(const CustomUploader& u) {
    const std::string method = u.requestMethod;
    // Compared as stored; ParseCustomUploader upper-cases the method first, so "post" in a file
    // passes.
    if (method != "POST" && method != "PUT" && method != "PATCH" && method != "GET") {
        throw UploaderError("Uploader file: request method \"" + method +
                            "\" is not one of POST, PUT, PATCH, GET");
    }
    if (u.requestURL.empty()) {
        throw UploaderError("Uploader file: \"RequestURL\" is missing");
    }
    if (!StartsWithWebScheme(u.requestURL)) {
        throw UploaderError(
            "Uploader file: the request address must start with http:// or "
            "https://");
    }
    // The template is checked as written; placeholders are filled in only when a request is built.
    for (unsigned char c : u.requestURL) {
        if (c <= 0x20 || c == 0x7f) {
            throw UploaderError(
                "Uploader file: the request address holds a space or a control "
                "character");
        }
    }
    for (const auto& [name, value] : u.headers) {
        CheckHeader(name, value);
    }
    if (method == "GET" && u.body != UploaderBody::None) {
        throw UploaderError("Uploader file: a GET request carries no body");
    }
    if (u.body == UploaderBody::MultipartFormData) {
        CheckFieldName(u.fileFormName);
    }
    // Argument names are field names only for the two form kinds; Json and Xml bodies do not use
    // them.
    if (u.body == UploaderBody::MultipartFormData || u.body == UploaderBody::FormURLEncoded) {
        for (const auto& argument : u.arguments) {
            CheckFieldName(argument.first);
        }
    }
    // Each pattern is compiled here so that a broken one is refused when the file is read, not at
    // the first answer.
    for (size_t i = 0; i < u.regexList.size(); ++i) {
        CheckRegex(u.regexList[i]);
    }
}

CustomUploader ParseCustomUploader(const std::string& text) {
    if (text.size() > kMaxUploaderFileBytes) {
        throw UploaderError("Uploader file: larger than " +
                            std::to_string(kMaxUploaderFileBytes >> 10) + " KiB");
    }
    json file = ParseJsonBounded(text, "Uploader file");
    if (!file.is_object()) {
        throw UploaderError("Uploader file: not a JSON object");
    }
    auto textOf = [&](const char* key) {
        auto it = file.find(key);
        return it == file.end() ? std::string() : TextOf(*it, key);
    };
    CustomUploader u;
    u.name = textOf("Name");
    // "RequestMethod" wins over "RequestType" when both are present; an empty or missing method
    // means POST.
    std::string method =
        file.contains("RequestMethod") ? textOf("RequestMethod") : textOf("RequestType");
    u.requestMethod = method.empty() ? "POST" : UpperAscii(method);
    u.requestURL = textOf("RequestURL");
    u.parameters = PairsOf(file.value("Parameters", json()), "Parameters");
    u.headers = PairsOf(file.value("Headers", json()), "Headers");
    u.arguments = PairsOf(file.value("Arguments", json()), "Arguments");
    u.fileFormName = textOf("FileFormName");
    u.data = textOf("Data");
    const std::string body = textOf("Body");
    // Without a Body key the kind is inferred only when no FileFormName is given: arguments mean
    // FormURLEncoded, none mean None; otherwise `u.body` keeps the value CustomUploader starts
    // with.
    if (!body.empty()) {
        u.body = BodyKind(body);
    } else if (u.fileFormName.empty()) {
        u.body = u.arguments.empty() ? UploaderBody::None : UploaderBody::FormURLEncoded;
    }
    // A null RegexList counts as missing; each item goes through TextOf, so numbers are accepted
    // as texts.
    if (auto it = file.find("RegexList"); it != file.end() && !it->is_null()) {
        if (!it->is_array()) {
            throw UploaderError("Uploader file: \"RegexList\" must be a list of texts");
        }
        for (const json& pattern : *it) {
            u.regexList.push_back(TextOf(pattern, "RegexList"));
        }
    }
    u.url = textOf("URL");
    u.thumbnailURL = textOf("ThumbnailURL");
    u.deletionURL = textOf("DeletionURL");
    u.errorMessage = textOf("ErrorMessage");
    ValidateCustomUploader(u);
    return u;
}

std::string WriteCustomUploader(const CustomUploader& u) {
    json file = json::object();
    auto putPairs = [&](const char* key, const TextPairs& pairs) {
        if (pairs.empty()) {
            return;
        }
        json object = json::object();
        for (const auto& [name, value] : pairs) {
            object[name] = value;
        }
        file[key] = object;
    };
    // Empty texts and pairs are left out, but RequestMethod, RequestURL and Body are always
    // written, in this fixed key order.
    auto put = [&](const char* key, const std::string& value) {
        if (!value.empty()) {
            file[key] = value;
        }
    };
    put("Name", u.name);
    file["RequestMethod"] = u.requestMethod;
    file["RequestURL"] = u.requestURL;
    putPairs("Parameters", u.parameters);
    putPairs("Headers", u.headers);
    file["Body"] = BodyName(u.body);
    putPairs("Arguments", u.arguments);
    put("FileFormName", u.fileFormName);
    put("Data", u.data);
    if (!u.regexList.empty()) {
        file["RegexList"] = u.regexList;
    }
    put("URL", u.url);
    put("ThumbnailURL", u.thumbnailURL);
    put("DeletionURL", u.deletionURL);
    put("ErrorMessage", u.errorMessage);
    // Invalid UTF-8 (a file read as bytes) is kept byte for byte rather than refused.
    return file.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string UploaderServiceName(const CustomUploader& u) {
    // Without a name, the host part of the request address is used: after "://" and up to the
    // first "/", "?", "#" or ":".
    std::string source = u.name;
    if (source.empty()) {
        std::string rest = u.requestURL.substr(u.requestURL.find("://") + 3);
        source = rest.substr(0, rest.find_first_of("/?#:"));
    }
    std::string name;
    // Each run of other characters becomes one "-". Example: "My Host!" gives "My-Host-", and
    // trimming and lowering then give "my-host".
    for (unsigned char c : source) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (plain) {
            name += static_cast<char>(c);
        } else if (!name.empty() && name.back() != '-') {
            name += '-';
        }
    }
    while (!name.empty() && (name.front() == '.' || name.front() == '-')) {
        name.erase(0, 1);
    }
    while (!name.empty() && name.back() == '-') {
        name.pop_back();
    }
    // Cut to at most 64 characters; an empty result falls back to "uploader".
    if (name.size() > 64) {
        name.resize(64);
    }
    return name.empty() ? "uploader" : AsciiLower(name);
}

std::string UploaderHost(const CustomUploader& u) {
    // Empty when the address does not parse or has no host; a port, when present, is kept as
    // "host:port".
    const std::optional<WebAddress> address = ParseWebAddress(u.requestURL);
    if (!address || address->host.empty()) {
        return {};
    }
    return address->port.empty() ? address->host : address->host + ":" + address->port;
}

}  // namespace quill
