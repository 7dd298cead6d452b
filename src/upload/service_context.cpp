/*
 * Steps both service clients share: the sending status text, and the post of a composed body with
 * progress and error reporting.
 */
#include "upload/service_context.h"

#include "support/file_size.h"
#include "support/paths.h"

namespace quill::service {

namespace {
constexpr size_t kMaxXmlAnswerBytes = 16 * 1024;
}

std::string SendingText(const ServiceContext& ctx, const std::string& path) {
    int64_t size = FileSize64(path);
    // A locale without a decimal separator falls back to a comma.
    std::string separator = ctx.locale.DecimalSeparator().value_or(",");
    return "Sending picture... " +
           FormatFileSize(size < 0 ? 0 : static_cast<uint64_t>(size), separator) + " - " +
           FileNameOf(path);
}

std::string PostBody(ServiceContext& ctx, ComposedBody& body, const std::string& contentType) {
    HttpClient& http = ctx.http;
    http.SendStream = &body;
    // Detach clears SendStream on every way out, exceptions included, so the client never keeps a
    // pointer to the caller's body after this returns.
    struct Detach {
        HttpClient& h;
        ~Detach() { h.SendStream = nullptr; }
    } detach{http};

    ctx.progress.Start(body.Size());
    ctx.taskbar.DisableTaskbarProgress();
    http.Reference = ctx.endpoints.uploadReferrer;
    http.ContentTypePost = contentType;
    try {
        http.Post();
        // Both services answer in a few hundred bytes of XML; the line reader is never
        // given more than this.
        if (http.RcvdStream.size() > kMaxXmlAnswerBytes) {
            // With 16 × 1024 bytes, the shift gives 16, so the message reads "larger than 16 KiB".
            throw HttpError("Server answer refused: larger than " +
                            std::to_string(kMaxXmlAnswerBytes >> 10) + " KiB");
        }
        return {};
    } catch (const HttpError& e) {
        ctx.taskbar.SetTaskbarProgress(100, 100);
        ctx.taskbar.SetTaskbarMode(TaskbarState::Error);
        return std::string("Send Error: ") + e.what();
    }
}

}  // namespace quill::service
