/*
 * Turns an uploader and one picture's template values into a ready request: the address with its
 * placeholders percent-encoded and the fixed parameters appended, the headers, and a body split
 * into a prefix, the streamed file and a suffix. Each body kind chooses how placeholders are
 * escaped, and a Content-Type header from the uploader overrides the type the body kind gives.
 */
#include "upload/custom/custom_request.h"

#include <nlohmann/json.hpp>

#include "support/paths.h"
#include "support/percent_encoding.h"
#include "support/text_search.h"
#include "support/web_text.h"

namespace quill {

namespace {

// Names are encoded as written, values are filled in first and then encoded, joined by "&"; no
// pairs give an empty string.
std::string EncodedPairs(const TextPairs& pairs, const TemplateContext& ctx) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) {
            out += '&';
        }
        out += PercentEncode(name) + "=" + PercentEncode(ExpandTemplate(value, ctx));
    }
    return out;
}

// Dumps the text as a JSON string and drops the surrounding quotes, leaving only the escaped
// inside; invalid UTF-8 is replaced instead of throwing.
std::string JsonEscaped(const std::string& text) {
    const std::string quoted =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return quoted.substr(1, quoted.size() - 2);
}

// A quoted-string parameter of Content-Disposition: quotes and line breaks may not appear
// raw, so they are percent-encoded as browsers do.
std::string DispositionText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

bool HasLineBreakOrNul(const std::string& text) {
    // The explicit length of 3 keeps the NUL in the set; a plain literal would end at it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string RequestUrl(const CustomUploader& u, const TemplateContext& ctx) {
    // A filled-in value is one piece of the address, never its structure.
    TemplateContext encoded = ctx;
    encoded.escape = [](const std::string& text) { return PercentEncode(text); };
    std::string url = ExpandTemplate(u.requestURL, encoded);
    // Checked again after filling in, since the result, not the template alone, is what gets sent.
    const std::string lower = AsciiLower(url.substr(0, 8));
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) {
        throw UploaderError("The uploader's request address is not http or https: " + url);
    }
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) {
            throw UploaderError(
                "The uploader's request address holds a space or a control "
                "character");
        }
    }
    if (!u.parameters.empty()) {
        const size_t hash = url.find('#');
        std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
        url.resize(std::min(hash, url.size()));
        url += url.find('?') == std::string::npos ? '?' : '&';
        url += EncodedPairs(u.parameters, ctx) + fragment;
    }
    return url;
}

}  // namespace

std::string PictureContentType(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".png")
        return "image/png";
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe")
        return "image/jpeg";
    if (ext == ".gif")
        return "image/gif";
    if (ext == ".bmp")
        return "image/bmp";
    if (ext == ".webp")
        return "image/webp";
    return "application/octet-stream";
}

CustomRequest BuildCustomRequest(const CustomUploader& u, const std::string& path,
                                 const TemplateContext& ctx, const std::string& boundary) {
    CustomRequest r;
    r.method = u.requestMethod;
    r.url = RequestUrl(u, ctx);
    std::string explicitType;
    // A Content-Type header is held aside rather than sent twice, and replaces the body's type at
    // the end.
    for (const auto& [name, value] : u.headers) {
        const std::string expanded = ExpandTemplate(value, ctx);
        if (HasLineBreakOrNul(expanded)) {
            throw UploaderError("The header \"" + name + "\" would hold a line break");
        }
        if (AsciiLower(name) == "content-type") {
            explicitType = expanded;
        } else {
            r.headers.push_back(name + ": " + expanded);
        }
    }
    // Every method but GET has a body, even with the None kind, which leaves it empty.
    r.hasBody = u.requestMethod != "GET";
    switch (u.body) {
        case UploaderBody::None:
            break;
        case UploaderBody::MultipartFormData: {
            r.contentType = "multipart/form-data; boundary=" + boundary;
            // Each argument is one part before the file's part; field names go in unescaped, while
            // the file name has quotes and line breaks percent-encoded. The suffix closes the
            // file's part and the whole body.
            for (const auto& [name, value] : u.arguments) {
                r.bodyPrefix += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" +
                                name + "\"\r\n\r\n" + ExpandTemplate(value, ctx) + "\r\n";
            }
            r.bodyPrefix += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" +
                            u.fileFormName + "\"; filename=\"" + DispositionText(ctx.fileName) +
                            "\"\r\nContent-Type: " + PictureContentType(path) + "\r\n\r\n";
            r.bodyHasFile = true;
            r.bodySuffix = "\r\n--" + boundary + "--\r\n";
            break;
        }
        case UploaderBody::FormURLEncoded:
            r.contentType = "application/x-www-form-urlencoded";
            r.bodyPrefix = EncodedPairs(u.arguments, ctx);
            break;
        case UploaderBody::Json:
        case UploaderBody::Xml: {
            const bool json = u.body == UploaderBody::Json;
            TemplateContext escaped = ctx;
            if (json) {
                escaped.escape = JsonEscaped;
            } else {
                escaped.escape = [](const std::string& text) { return XmlEscape(text); };
            }
            r.contentType = json ? "application/json" : "application/xml";
            r.bodyPrefix = ExpandTemplate(u.data, escaped);
            break;
        }
        case UploaderBody::Binary:
            r.contentType = PictureContentType(path);
            r.bodyHasFile = true;
            break;
    }
    if (!explicitType.empty()) {
        r.contentType = explicitType;
    }
    return r;
}

}  // namespace quill
