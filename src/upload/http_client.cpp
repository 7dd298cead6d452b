/*
 * Performs one HTTP request, redirects included, on a transfer thread while the caller's thread
 * waits and reports progress. Run resets the results, then for each hop fills an HttpAttempt,
 * whose callbacks the transport calls on the transfer thread to pull body pieces, collect header
 * lines and answer bytes, and ask whether to stop. DriveUntilDone starts that thread, waits on a
 * Bell and hands sent piece sizes to OnSendData on the caller's thread. FinalURL, RcvdHeader,
 * RcvdStream and the status are rewritten after each hop, so they hold the last one even when Run
 * throws.
 */
#include "upload/http_client.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

#include "support/text_search.h"
#include "upload/answer_head.h"
#include "upload/url_parts.h"

namespace quill {

namespace {

using Clock = std::chrono::steady_clock;

// Only a guard: the caller's wait ends when the transfer rings.
constexpr std::chrono::milliseconds kLongestWait{1000};

// Other 3xx answers, 304 among them, are not followed.
bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string DeadlineText(std::chrono::seconds deadline) {
    return "Request timed out after " + std::to_string(deadline.count()) + " s";
}

// The shift floors to whole MiB: 33554432 bytes gives "32 MiB", and a limit below 1 MiB shows as
// 0.
std::string AnswerLimitText(size_t bytes) {
    return "Server answer refused: larger than " + std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

HttpProfile HttpProfile::Upload() {
    return {"HttpCli1",
            "Mozilla/5.0 (Windows; U; Windows NT 6.0; en-US; rv:1.9.0.3) Gecko/2008092417 "
            "Firefox/3.0.3",
            "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8", "en-us,en;q=0.5",
            "keep-alive"};
}

// Empty language and connection values are left out of the request by WireRequest.
HttpProfile HttpProfile::VersionCheck() {
    return {"HttpCli2", "Mozilla/4.0 (compatible; ICS)",
            "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*", "", ""};
}

namespace detail {

// One request on the wire (the original or one redirect), as the client's side of the
// transport's exchange: the callbacks run on the transfer thread.
class HttpAttempt final : public HttpExchange {
public:
    // These defaults are overwritten by Run from the client's limits for each hop.
    size_t pieceBytes = 8192;
    size_t maxAnswerBytes = 0;
    std::chrono::milliseconds inactivityTimeout{30000};
    // Points at the client's OnCookie.
    const std::function<void(const std::string&, bool&)>* onCookie = nullptr;
    const std::atomic<bool>* aborted = nullptr;  // the client's Abort
    // Pieces of the body sent by the transfer thread, not yet reported to the caller's.
    std::mutex sentMutex;
    std::vector<size_t> sentPieces;
    Bell* wake = nullptr;              // rung by the transfer thread on progress and at its end
    std::atomic<bool> stopped{false};  // the caller gave up (its progress handler threw)
    BodySource* body = nullptr;
    UrlParts url;
    AnswerHead head;
    std::string received;
    Clock::time_point lastActivity = Clock::now();
    std::chrono::seconds deadline{0};  // of the whole request, redirects included
    Clock::time_point deadlineAt = Clock::time_point::max();
    std::exception_ptr error;
    std::string method = "POST";
    const std::vector<std::string>* extraHeaders = nullptr;
    std::string refusal;  // why the answer's body was refused; empty when it was not

    // Reads at most pieceBytes whatever the transport offers, so progress comes in pieces of that
    // size at most. A throwing body is stored and signalled with kBodyFailed, then rethrown by
    // Transfer once Perform returns.
    size_t ReadBody(char* buffer, size_t max) override {
        try {
            const size_t n = body->Read(buffer, std::min(max, pieceBytes));
            lastActivity = Clock::now();
            if (n > 0) {
                {
                    std::lock_guard lock(sentMutex);
                    sentPieces.push_back(n);
                }
                // Rung after the lock is released, so the caller can take the pieces at once.
                wake->Ring();
            }
            return n;
        } catch (...) {
            error = std::current_exception();
            return kBodyFailed;
        }
    }

    // A false return ends the exchange; Transfer then reports the stored exception or the refusal.
    bool HeaderLine(std::string_view line) override {
        lastActivity = Clock::now();
        if (!head.Add(line)) {
            return false;
        }
        const auto& field = head.lastField();
        // *onCookie tests that the handler is set; a throwing handler ends the exchange and its
        // exception is rethrown later.
        if (field && field->name == "set-cookie" && *onCookie) {
            try {
                bool accept = true;
                (*onCookie)(field->value, accept);
            } catch (...) {
                error = std::current_exception();
                return false;
            }
        }
        return true;
    }

    bool BodyData(std::string_view data) override {
        lastActivity = Clock::now();
        // The whole answer is refused, not cut: with a 32 MiB limit and 10 bytes short of it
        // received, a 20-byte piece fails.
        if (received.size() + data.size() > maxAnswerBytes) {
            refusal = AnswerLimitText(maxAnswerBytes);
            return false;
        }
        received.append(data);
        return true;
    }

    // The checks go abort, then deadline, then inactivity; deadlineAt is shared by every hop, so
    // redirects do not restart it.
    std::string Interruption() override {
        if (*aborted || stopped) {
            return "Connection aborted on request";
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadlineAt) {
            return DeadlineText(deadline);
        }
        if (now - lastActivity > inactivityTimeout) {
            return "Request aborted on timeout";
        }
        return {};
    }

    // A header of the profile or the client, unless an extra header of the same name
    // replaces it.
    void AddOwnHeader(std::vector<std::string>& lines, const std::string& name,
                      const std::string& value) const {
        for (const std::string& extra : *extraHeaders) {
            if (extra.size() > name.size() && extra[name.size()] == ':' &&
                AsciiLower(extra.substr(0, name.size())) == AsciiLower(name)) {
                return;
            }
        }
        lines.push_back(name + ": " + value);
    }
};

}  // namespace detail

using detail::HttpAttempt;

HttpClient::HttpClient(HttpProfile profile, Waiter& waiter, HttpTransportMaker& transports,
                       HttpLimits limits)
    : profile_(std::move(profile)),
      waiter_(waiter),
      transports_(transports),
      limits_(std::move(limits)) {}

HttpClient::~HttpClient() = default;

void HttpClient::Post() {
    Run("POST", {});
}
void HttpClient::Get() {
    Run("GET", {});
}
void HttpClient::Send(const std::string& method, const std::vector<std::string>& extraHeaders) {
    Run(method, extraHeaders);
}

// Does nothing while idle or before any transport exists.
void HttpClient::Abort() {
    if (busy_ && transport_) {
        aborted_ = true;
        transport_->Wake();
    }
}

void HttpClient::Run(const std::string& method, const std::vector<std::string>& extraHeaders) {
    // Any method but GET needs SendStream.
    const bool post = method != "GET";
    if (busy_) {
        throw HttpError("HTTP component " + profile_.name + " is busy");
    }
    if (post && SendStream == nullptr) {
        throw HttpError("HTTP component has nothing to post or put");
    }
    // The transport is made on first use and reused by later requests.
    if (!transport_) {
        transport_ = transports_.MakeTransport();
    }
    busy_ = true;
    aborted_ = false;
    // Idle clears busy_ and aborted_ on every exit, throws included.
    struct Idle {
        HttpClient* c;
        ~Idle() {
            c->busy_ = false;
            c->aborted_ = false;
        }
    } idle{this};

    RcvdHeader.clear();
    RcvdStream.clear();
    FinalURL.clear();
    status_ = 0;
    UrlParts target = ParseUrl(*transport_, URL);
    BodySource* body = post ? SendStream : nullptr;
    const std::vector<std::string> noHeaders;
    const std::vector<std::string>* ownHeaders = &extraHeaders;
    // Read once per Run and shared by all hops.
    const std::chrono::seconds deadline =
        limits_.deadline ? limits_.deadline() : kDefaultRequestDeadline;
    const Clock::time_point deadlineAt = Clock::now() + deadline;
    for (int redirects = 0;; ++redirects) {
        HttpAttempt attempt;
        attempt.pieceBytes = limits_.sendPieceBytes;
        attempt.maxAnswerBytes = limits_.maxAnswerBytes;
        attempt.inactivityTimeout = limits_.inactivityTimeout;
        attempt.deadline = deadline;
        attempt.deadlineAt = deadlineAt;
        attempt.onCookie = &OnCookie;
        attempt.aborted = &aborted_;
        attempt.url = target;
        attempt.body = body;
        // After a redirect the body is null, so the hop becomes a GET.
        attempt.method = body != nullptr ? method : "GET";
        attempt.extraHeaders = ownHeaders;
        DriveUntilDone(attempt);
        FinalURL = attempt.url.full;
        RcvdHeader = attempt.head.TakeLines();
        RcvdStream = std::move(attempt.received);
        const int status = status_ = attempt.head.status();
        // Followed only with a Location and under maxRedirects; otherwise the 3xx answer is
        // returned as the result without throwing.
        if (IsRedirect(status) && !attempt.head.location().empty() &&
            redirects < limits_.maxRedirects) {
            UrlParts next = ResolveRedirect(*transport_, target, attempt.head.location());
            switch (RuleForRedirect(target, next)) {
                case RedirectRule::Refuse:
                    throw HttpError("Redirect from https to plain http refused: " + next.full);
                case RedirectRule::FollowWithoutCredentials:
                    // For good: a later hop back to the first origin was still chosen by
                    // another one.
                    ownHeaders = &noHeaders;
                    break;
                case RedirectRule::Follow:
                    break;
            }
            target = std::move(next);
            body = nullptr;  // a redirected POST is repeated as a GET without body
            continue;
        }
        // 401 and 407 return normally so the caller can read the answer; other statuses from 400
        // up throw with the reason, after the results are stored.
        if (status >= 400 && status != 401 && status != 407) {
            throw HttpError(attempt.head.reason());
        }
        return;
    }
}

// Headers go in order: the profile's and client's own, Host, Content-Length and Expect for a body,
// then the extras.
HttpWireRequest HttpClient::WireRequest(const HttpAttempt& a) const {
    const bool post = a.body != nullptr;
    HttpWireRequest request;
    request.url = a.url.full;
    request.method = a.method;
    std::vector<std::string>& lines = request.headers;
    a.AddOwnHeader(lines, "Accept", profile_.accept);
    if (!Reference.empty()) {
        a.AddOwnHeader(lines, "Referer", Reference);
    }
    if (!profile_.connection.empty()) {
        a.AddOwnHeader(lines, "Connection", profile_.connection);
    }
    if (!profile_.acceptLanguage.empty()) {
        a.AddOwnHeader(lines, "Accept-Language", profile_.acceptLanguage);
    }
    if (post) {
        // An empty type keeps the transport from announcing a form.
        a.AddOwnHeader(lines, "Content-Type", ContentTypePost);
    }
    a.AddOwnHeader(lines, "User-Agent", profile_.agent);
    lines.push_back("Host: " + a.url.hostHeader);
    if (post) {
        request.bodySize = a.body->Size();
        lines.push_back("Content-Length: " + std::to_string(a.body->Size()));
        lines.push_back("Expect:");
    }
    for (const std::string& extra : *a.extraHeaders) {
        // "Name:" with nothing after it would remove the header; "Name;" sends it empty.
        const size_t end = extra.find_last_not_of(' ');
        lines.push_back(end != std::string::npos && extra[end] == ':' ? extra.substr(0, end) + ";"
                                                                      : extra);
    }
    return request;
}

void HttpClient::DriveUntilDone(HttpAttempt& a) {
    const HttpWireRequest request = WireRequest(a);
    Bell wake;
    a.wake = &wake;
    a.lastActivity = Clock::now();
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    {
        std::jthread transfer([&] {
            // The worker announces itself to the waiter before anything else runs on it.
            waiter_.OnWorkerThread();
            try {
                Transfer(a, request);
            } catch (...) {
                failure = std::current_exception();
            }
            finished = true;
            wake.Ring();
        });
        // Destroyed before the thread is joined: leaving early (a progress handler threw)
        // ends the transfer instead of waiting for it.
        struct StopOnLeave {
            HttpAttempt& a;
            HttpTransport& transport;
            ~StopOnLeave() {
                a.stopped = true;
                transport.Wake();
            }
        } stopOnLeave{a, *transport_};
        // Ends when the transfer finishes or Abort is called; on abort, leaving the block stops
        // the transfer and joins the thread.
        while (!finished && !aborted_) {
            waiter_.WaitFor(wake, kLongestWait);
            ReportSent(a);
        }
    }
    // Delivers pieces sent after the last wake-up. An abort is reported before any transfer
    // failure.
    ReportSent(a);
    if (aborted_) {
        throw HttpError("Connection aborted on request");
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The pieces are swapped out under the lock so OnSendData runs without it and never blocks the
// transfer thread.
void HttpClient::ReportSent(HttpAttempt& a) {
    std::vector<size_t> pieces;
    {
        std::lock_guard lock(a.sentMutex);
        pieces.swap(a.sentPieces);
    }
    for (const size_t piece : pieces) {
        if (OnSendData) {
            OnSendData(piece);
        }
    }
}

// An exception from a callback wins, then a refusal of the body or the head, then the transport's
// own failure text.
void HttpClient::Transfer(HttpAttempt& a, const HttpWireRequest& request) {
    const std::string failure = transport_->Perform(request, a);
    if (a.error) {
        std::rethrow_exception(a.error);
    }
    if (!a.refusal.empty() || !a.head.refusal().empty()) {
        throw HttpError(!a.refusal.empty() ? a.refusal : a.head.refusal());
    }
    if (!failure.empty()) {
        throw HttpError(failure);
    }
}

}  // namespace quill
