#include "upload/http_client.h"

#include <curl/curl.h>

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

// Only guards: the caller's wait ends when the transfer rings, and the transfer's poll ends
// on socket activity or a wake-up.
constexpr std::chrono::milliseconds kLongestWait{1000};
constexpr int kPollMs = 100;

CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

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

HttpProfile HttpProfile::VersionCheck() {
    return {"HttpCli2", "Mozilla/4.0 (compatible; ICS)",
            "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*", "", ""};
}

namespace detail {

// One request on the wire (the original or one redirect).
struct HttpAttempt {
    size_t pieceBytes = 8192;
    size_t maxAnswerBytes = 0;
    const std::function<void(const std::string&, bool&)>* onCookie = nullptr;
    // Pieces of the body sent by the transfer thread, not yet reported to the caller's.
    std::mutex sentMutex;
    std::vector<size_t> sentPieces;
    Bell* wake = nullptr;              // rung by the transfer thread on progress and at its end
    std::atomic<bool> stopped{false};  // the caller gave up (its progress handler threw)
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    BodySource* body = nullptr;
    UrlParts url;
    AnswerHead head;
    std::string received;
    Clock::time_point lastActivity = Clock::now();
    std::exception_ptr error;
    std::string method = "POST";
    const std::vector<std::string>* extraHeaders = nullptr;
    std::string refusal;  // why the answer's body was refused; empty when it was not
    char errorText[CURL_ERROR_SIZE] = {};

    ~HttpAttempt() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
    void AddHeader(const std::string& line) { headers = curl_slist_append(headers, line.c_str()); }
    // A header of the profile or the client, unless an extra header of the same name
    // replaces it.
    void AddOwnHeader(const std::string& name, const std::string& value) {
        for (const std::string& extra : *extraHeaders) {
            if (extra.size() > name.size() && extra[name.size()] == ':' &&
                AsciiLower(extra.substr(0, name.size())) == AsciiLower(name)) {
                return;
            }
        }
        AddHeader(name + ": " + value);
    }
};

}  // namespace detail

using detail::HttpAttempt;

namespace {

size_t ReadBody(char* buffer, size_t size, size_t count, void* user) {
    auto* a = static_cast<HttpAttempt*>(user);
    try {
        size_t max = std::min(size * count, a->pieceBytes);
        size_t n = a->body->Read(buffer, max);
        a->lastActivity = Clock::now();
        if (n > 0) {
            {
                std::lock_guard lock(a->sentMutex);
                a->sentPieces.push_back(n);
            }
            a->wake->Ring();
        }
        return n;
    } catch (...) {
        a->error = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* a = static_cast<HttpAttempt*>(user);
    size_t n = size * count;
    a->lastActivity = Clock::now();
    if (a->received.size() + n > a->maxAnswerBytes) {
        a->refusal = AnswerLimitText(a->maxAnswerBytes);
        return 0;
    }
    a->received.append(data, n);
    return n;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    auto* a = static_cast<HttpAttempt*>(user);
    size_t n = size * count;
    a->lastActivity = Clock::now();
    if (!a->head.Add(std::string_view(data, n))) {
        return 0;
    }
    const auto& field = a->head.lastField();
    if (field && field->name == "set-cookie" && *a->onCookie) {
        try {
            bool accept = true;
            (*a->onCookie)(field->value, accept);
        } catch (...) {
            a->error = std::current_exception();
            return 0;
        }
    }
    return n;
}

}  // namespace

HttpClient::HttpClient(HttpProfile profile, Waiter& waiter, HttpLimits limits)
    : profile_(std::move(profile)), waiter_(waiter), limits_(limits) {
    static CurlGlobal global;
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    curl_multi_cleanup(Multi(multi_));
}

void HttpClient::Post() {
    Run("POST", {});
}
void HttpClient::Get() {
    Run("GET", {});
}
void HttpClient::Send(const std::string& method, const std::vector<std::string>& extraHeaders) {
    Run(method, extraHeaders);
}

void HttpClient::Abort() {
    if (busy_) {
        aborted_ = true;
        curl_multi_wakeup(Multi(multi_));
    }
}

void HttpClient::Run(const std::string& method, const std::vector<std::string>& extraHeaders) {
    const bool post = method != "GET";
    if (busy_) {
        throw HttpError("HTTP component " + profile_.name + " is busy");
    }
    if (post && SendStream == nullptr) {
        throw HttpError("HTTP component has nothing to post or put");
    }
    busy_ = true;
    aborted_ = false;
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
    UrlParts target = ParseUrl(URL);
    BodySource* body = post ? SendStream : nullptr;
    for (int redirects = 0;; ++redirects) {
        HttpAttempt attempt;
        attempt.pieceBytes = limits_.sendPieceBytes;
        attempt.maxAnswerBytes = limits_.maxAnswerBytes;
        attempt.onCookie = &OnCookie;
        attempt.url = target;
        attempt.body = body;
        attempt.method = body != nullptr ? method : "GET";
        attempt.extraHeaders = &extraHeaders;
        Perform(attempt);
        FinalURL = attempt.url.full;
        RcvdHeader = attempt.head.TakeLines();
        RcvdStream = std::move(attempt.received);
        const int status = status_ = attempt.head.status();
        if (IsRedirect(status) && !attempt.head.location().empty() &&
            redirects < limits_.maxRedirects) {
            target = ResolveRedirect(target, attempt.head.location());
            body = nullptr;  // a redirected POST is repeated as a GET without body
            continue;
        }
        if (status >= 400 && status != 401 && status != 407) {
            throw HttpError(attempt.head.reason());
        }
        return;
    }
}

void HttpClient::Perform(HttpAttempt& a) {
    a.easy = curl_easy_init();
    CURL* e = a.easy;
    const bool post = a.body != nullptr;
    curl_easy_setopt(e, CURLOPT_URL, a.url.full.c_str());
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // One connection per request, as HTTP/1.0 has it: a body is never sent twice.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a.errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &a);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &a);

    a.AddOwnHeader("Accept", profile_.accept);
    if (!Reference.empty()) {
        a.AddOwnHeader("Referer", Reference);
    }
    if (!profile_.connection.empty()) {
        a.AddOwnHeader("Connection", profile_.connection);
    }
    if (!profile_.acceptLanguage.empty()) {
        a.AddOwnHeader("Accept-Language", profile_.acceptLanguage);
    }
    if (post) {
        // An empty type keeps libcurl from announcing a form.
        a.AddOwnHeader("Content-Type", ContentTypePost);
    }
    a.AddOwnHeader("User-Agent", profile_.agent);
    a.AddHeader("Host: " + a.url.hostHeader);
    if (post) {
        a.AddHeader("Content-Length: " + std::to_string(a.body->Size()));
        a.AddHeader("Expect:");
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(a.body->Size()));
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &ReadBody);
        curl_easy_setopt(e, CURLOPT_READDATA, &a);
        if (a.method != "POST") {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, a.method.c_str());
        }
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const std::string& extra : *a.extraHeaders) {
        // libcurl drops "Name:" with nothing after it; "Name;" sends it empty.
        const size_t end = extra.find_last_not_of(' ');
        a.AddHeader(end != std::string::npos && extra[end] == ':' ? extra.substr(0, end) + ";"
                                                                  : extra);
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, a.headers);

    curl_multi_add_handle(Multi(multi_), e);
    struct Detach {
        void* m;
        CURL* e;
        ~Detach() { curl_multi_remove_handle(Multi(m), e); }
    } detach{multi_, e};
    DriveUntilDone(a);
}

void HttpClient::DriveUntilDone(HttpAttempt& a) {
    Bell wake;
    a.wake = &wake;
    a.lastActivity = Clock::now();
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    {
        std::jthread transfer([&] {
            waiter_.OnWorkerThread();
            try {
                Transfer(a);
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
            void* multi;
            ~StopOnLeave() {
                a.stopped = true;
                curl_multi_wakeup(Multi(multi));
            }
        } stopOnLeave{a, multi_};
        while (!finished && !aborted_) {
            waiter_.WaitFor(wake, kLongestWait);
            ReportSent(a);
        }
    }
    ReportSent(a);
    if (aborted_) {
        throw HttpError("Connection aborted on request");
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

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

void HttpClient::Transfer(HttpAttempt& a) {
    CURLM* m = Multi(multi_);
    for (;;) {
        int running = 0;
        curl_multi_perform(m, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
            if (msg->msg != CURLMSG_DONE || msg->easy_handle != a.easy) {
                continue;
            }
            if (a.error) {
                std::rethrow_exception(a.error);
            }
            if (!a.refusal.empty() || !a.head.refusal().empty()) {
                throw HttpError(!a.refusal.empty() ? a.refusal : a.head.refusal());
            }
            if (msg->data.result != CURLE_OK) {
                throw HttpError(a.errorText[0] != '\0'
                                    ? std::string(a.errorText)
                                    : std::string(curl_easy_strerror(msg->data.result)));
            }
            return;
        }
        if (aborted_ || a.stopped) {
            throw HttpError("Connection aborted on request");
        }
        if (Clock::now() - a.lastActivity > limits_.inactivityTimeout) {
            throw HttpError("Request aborted on timeout");
        }
        // Returns on socket activity, libcurl's own timers, or curl_multi_wakeup (Abort).
        curl_multi_poll(m, nullptr, 0, kPollMs, nullptr);
    }
}

}  // namespace quill
