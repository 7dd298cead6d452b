/*
 * Uploads a picture to ImageShack: builds a multipart form of three text fields and the file,
 * posts it through service::PostBody, then reads the links from the answer's XML "links" node. On
 * a failed post only the failure text is set.
 */
#include "upload/imageshack_client.h"

#include <sstream>

#include "support/line_xml_document.h"
#include "support/paths.h"
#include "support/text_search.h"
#include "upload/body_source.h"
#include "upload/url_parts.h"

namespace quill {

namespace {

std::string Field(const std::string& name, const std::string& value) {
    const std::string b = kImageShackDelimiter;
    return b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// The link inside an "image_html" snippet: from its first "http" up to the first "&quot;".
std::string LinkFromHtml(std::string v) {
    size_t http = v.find("http");
    if (http != std::string::npos) {
        v.erase(0, http);
    }
    size_t quote = v.find("&quot;");
    return quote == std::string::npos ? std::string() : v.substr(0, quote);
}

}  // namespace

UploadOutcome ImageShackClient::UploadImageShack(const std::string& path) {
    ctx_.view.SetStatusText(service::SendingText(ctx_, path));
    HttpClient& http = ctx_.http;
    http.URL = BaseUrl(ctx_.endpoints.imageShackHost) + "/upload_api.php";

    const std::string b = kImageShackDelimiter;
    ComposedBody body;
    body.AddText(Field("refer", ctx_.endpoints.uploadReferrer) + Field("fileupload", "file") +
                 Field("key", ctx_.endpoints.imageShackApiKey) + b +
                 "\r\nContent-Disposition: form-data; name=\"fileupload\"; filename=\"" +
                 FileNameOf(path) + "_quilluploader\"\r\nContent-Type: image/jpeg\r\n\r\n");
    body.AddFile(path);
    // The closing delimiter is the delimiter line with "--" appended, which ends the form.
    body.AddText("\r\n" + b + "--\r\n");
    UploadOutcome outcome;
    outcome.failure = service::PostBody(ctx_, body, "multipart/form-data; boundary=" + b.substr(2));
    if (!outcome.failure.empty()) {
        return outcome;
    }
    // Sent is set once the post succeeds, even if the answer then holds no links.
    outcome.sent = true;

    LineXmlDocument xml;
    std::istringstream answer(http.RcvdStream + std::string(1, '\0'));
    xml.LoadFromStream(answer);
    xml.SetMainNode("links", XmlRewrite::AsIs, false, true);
    xml.LoadNode(1);
    outcome.link = xml.GetItem("image_link");
    outcome.pageLink = LinkFromHtml(xml.GetItem("image_html"));
    outcome.deleteUrl = xml.GetItem("done_page");
    // Removing "amp;" turns each "&amp;" escape of the XML text into a plain "&".
    RemoveAllText(outcome.deleteUrl, "amp;", true);
    return outcome;
}

}  // namespace quill
