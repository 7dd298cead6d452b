/*
 * Sends one picture the way a custom uploader describes it and turns the server's answer into
 * links. Upload builds the request from the uploader's templates, composes the body as text around
 * the file, and sends it through the shared HttpClient. ReadAnswer then expands the uploader's
 * link, removal and thumbnail templates against the answer. AnswerContext gives those expansions,
 * and AnswerError's, a reading budget of their own tied to the cancel flag, and runs each lookup
 * through the waiter. The cancel flag ctx_.stopReading is cleared when an upload starts and
 * checked once the answer has been read.
 */
#include "upload/custom_upload_service.h"

#include "support/hex.h"
#include "support/paths.h"
#include "support/terminal_text.h"
#include "upload/body_source.h"
#include "upload/custom/custom_request.h"
#include "upload/custom/uploader_template.h"

namespace quill {

namespace {

std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// Links read from an answer go to the clipboard, the browser, a terminal and the log.
bool IsWebLink(const std::string& link) {
    if (link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0) {
        return false;
    }
    // A space or a hidden or control character anywhere refuses the whole link; nothing is trimmed
    // out of it.
    return link.find(' ') == std::string::npos && !HasHiddenOrControlCharacters(link);
}

}  // namespace

// One boundary is made per upload and handed to BuildCustomRequest, which places it in the body
// and the content type.
std::string MakeFormBoundary() {
    return "----QuillFormBoundary" + RandomHex(24);
}

CustomUploadService::CustomUploadService(ServiceContext ctx, CustomUploader uploader,
                                         PlaceholderPrompts* prompts, StatusReport report)
    : ctx_(ctx), uploader_(std::move(uploader)), prompts_(prompts), report_(std::move(report)) {}

UploadOutcome CustomUploadService::Upload(const std::string& path) {
    const std::string fileName = FileNameOf(path);
    ctx_.view.SetStatusText(service::SendingText(ctx_, path));
    // The flag may be null; then a cancel during answer reading is never checked.
    if (ctx_.stopReading != nullptr) {
        *ctx_.stopReading = false;  // a Cancel before this upload is not meant for it
    }
    // tc.answer stays null here, so an answer placeholder in a request template throws
    // UploaderError.
    TemplateContext tc;
    tc.fileName = fileName;
    tc.regexList = uploader_.regexList;
    tc.prompts = prompts_;

    UploadOutcome outcome;
    CustomRequest request;
    try {
        // A template error ends the upload before anything is sent; outcome.sent stays false.
        request = BuildCustomRequest(uploader_, path, tc, MakeFormBoundary());
    } catch (const UploaderError& e) {
        outcome.failure = std::string("Send Error: ") + e.what();
        return outcome;
    }
    // The body is prefix, then the file's bytes only when the request asks for them, then suffix.
    ComposedBody body;
    body.AddText(request.bodyPrefix);
    if (request.bodyHasFile) {
        body.AddFile(path);
    }
    body.AddText(request.bodySuffix);

    HttpClient& http = ctx_.http;
    http.URL = request.url;
    http.Reference.clear();  // the program's own page is no business of a third party
    http.ContentTypePost = request.contentType;
    // SendStream points at the local body; Detach clears it on every way out of this method,
    // throws included, so the client keeps no pointer to it.
    http.SendStream = request.hasBody ? &body : nullptr;
    struct Detach {
        HttpClient& h;
        ~Detach() { h.SendStream = nullptr; }
    } detach{http};
    // The progress total is the body's size, or 0 for a request without body.
    ctx_.progress.Start(request.hasBody ? body.Size() : 0);
    ctx_.taskbar.DisableTaskbarProgress();
    try {
        http.Send(request.method, request.headers);
    } catch (const HttpError& e) {
        ctx_.taskbar.SetTaskbarProgress(100, 100);
        ctx_.taskbar.SetTaskbarMode(TaskbarState::Error);
        outcome.failure = std::string("Send Error: ") + e.what();
        // The server's answer is already in RcvdStream when Send throws for a failing status, so
        // the uploader's error message can be read from it.
        const std::string detail = AnswerError(fileName);
        if (!detail.empty()) {
            outcome.failure += " - " + detail;
        }
        return outcome;
    }
    // Counts as sent even when no link is found later.
    outcome.sent = true;
    if (report_) {
        outcome.statusBarText = report_(http.RcvdHeader);
    }
    ReadAnswer(outcome, fileName);
    if (ctx_.stopReading != nullptr && *ctx_.stopReading) {
        // Cancelled while a worker read the answer: ends as a cancelled transfer does, and
        // the picture is kept.
        UploadOutcome cancelled;
        cancelled.failure = "Send Error: Connection aborted on request";
        return cancelled;
    }
    return outcome;
}

// The context keeps pointers to `answer` and `budget`; both must outlive it.
TemplateContext CustomUploadService::AnswerContext(const std::string& fileName,
                                                   const TemplateAnswer& answer,
                                                   ReadingBudget& budget) {
    TemplateContext tc;
    tc.fileName = fileName;
    tc.answer = &answer;
    tc.regexList = uploader_.regexList;
    budget.StopWhen(ctx_.stopReading);
    tc.budget = &budget;
    // Parsing and searching a large answer can take a while (up to what the budget allows):
    // the window's thread keeps answering while a worker does it.
    tc.runLookup = [&waiter = ctx_.waiter](const std::function<std::string()>& lookup) {
        return waiter.RunOffThread(lookup);
    };
    return tc;
}

void CustomUploadService::ReadAnswer(UploadOutcome& outcome, const std::string& fileName) {
    TemplateAnswer answer{ctx_.http.RcvdStream, ctx_.http.FinalURL, ctx_.http.RcvdHeader};
    ReadingBudget budget;
    TemplateContext tc = AnswerContext(fileName, answer, budget);
    // Only the link reading may prompt; AnswerError's context has no prompts, so its interactive
    // placeholders fail and it gives empty.
    tc.prompts = prompts_;
    // A value that is not a web link becomes empty instead of an error.
    auto link = [&](const std::string& text) {
        const std::string value = Trimmed(ExpandTemplate(text, tc));
        return IsWebLink(value) ? value : std::string();
    };
    try {
        // An empty url template takes the whole answer as the link.
        const std::string found =
            Trimmed(ExpandTemplate(uploader_.url.empty() ? "{response}" : uploader_.url, tc));
        if (!IsWebLink(found)) {
            throw UploaderError("The answer held no http or https link");
        }
        outcome.link = found;
    } catch (const UploaderError& e) {
        // A size-limit error is shown as it is; for any other, the uploader's error message
        // replaces the exception text when it yields text.
        const std::string detail = e.kind() == ErrorKind::TooLarge ? "" : AnswerError(fileName);
        outcome.statusBarText = detail.empty() ? e.what() : detail;
        return;
    }
    // The removal page and the thumbnail are extras: an answer without them still gave a link.
    try {
        if (!uploader_.deletionURL.empty()) {
            outcome.deleteUrl = link(uploader_.deletionURL);
        }
        if (!uploader_.thumbnailURL.empty()) {
            outcome.thumbnailUrl = link(uploader_.thumbnailURL);
        }
    } catch (const UploaderError& e) {
        // A text already set by the status report is kept over this error.
        if (outcome.statusBarText.empty()) {
            outcome.statusBarText = e.what();
        }
    }
}

std::string CustomUploadService::AnswerError(const std::string& fileName) {
    // Empty without an error template or without an answer body.
    if (uploader_.errorMessage.empty() || ctx_.http.RcvdStream.empty()) {
        return {};
    }
    TemplateAnswer answer{ctx_.http.RcvdStream, ctx_.http.FinalURL, ctx_.http.RcvdHeader};
    ReadingBudget budget;
    const TemplateContext tc = AnswerContext(fileName, answer, budget);
    try {
        return Trimmed(ExpandTemplate(uploader_.errorMessage, tc));
    } catch (const UploaderError&) {
        return {};  // the answer holds no error message of the expected shape
    }
}

}  // namespace quill
