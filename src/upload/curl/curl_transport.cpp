/*
 * Runs one HTTP request at a time over libcurl's multi interface so that a waiting request can be
 * interrupted or woken. Perform builds an Attempt, which configures an easy handle from the
 * request and wires libcurl's body, header and upload callbacks to the HttpExchange. It then
 * drives the transfer until that handle reports completion or the exchange reports an
 * interruption. Leaving Perform destroys the Attempt, which detaches and frees the handle. The
 * transport also resolves addresses against a base with libcurl's URL parser.
 */
#include "upload/curl/curl_transport.h"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace quill {

namespace {

// Only a guard: the poll ends on socket activity, libcurl's own timers or a wake-up.
constexpr int kPollMs = 100;

// libcurl's global setup, run once through the function-local static in Global before the first
// multi handle is made.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Upload callback: libcurl asks for size * count bytes, and the exchange's failure marker is
// turned into CURL_READFUNC_ABORT, which ends the transfer.
size_t ReadBody(char* buffer, size_t size, size_t count, void* user) {
    const size_t n = static_cast<HttpExchange*>(user)->ReadBody(buffer, size * count);
    return n == HttpExchange::kBodyFailed ? CURL_READFUNC_ABORT : n;
}

// Returning fewer bytes than were handed over makes libcurl stop the transfer with a write error,
// so a false from the exchange ends it.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    return static_cast<HttpExchange*>(user)->BodyData(std::string_view(data, n)) ? n : 0;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    return static_cast<HttpExchange*>(user)->HeaderLine(std::string_view(data, n)) ? n : 0;
}

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Empty for a part the URL does not have; the string libcurl hands back is copied and freed.
std::string UrlPart(CURLU* u, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(u, part, &value, 0) != CURLUE_OK || value == nullptr) {
        return {};
    }
    std::string text(value);
    curl_free(value);
    return text;
}

// One easy handle with its header list, attached to the multi handle while it lives.
class Attempt {
public:
    Attempt(CURLM* multi, const HttpWireRequest& request, HttpExchange& exchange)
        : multi_(multi), easy_(curl_easy_init()) {
        CURL* e = easy_;
        curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        // Redirects are not followed here; a Location reaches the exchange only as a header line.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
        // Keeps libcurl from using signals, which its name resolver would otherwise use for
        // timeouts.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // One connection per request, as HTTP/1.0 has it: a body is never sent twice.
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        // Other protocols are refused even if the URL names one.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // The buffer is a member, so it lives as long as the handle that writes into it.
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText_);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &exchange);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WriteHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &exchange);
        // Any method but GET sends a body of the announced size, pulled through ReadBody. For a
        // method other than POST, only the verb on the request line is replaced.
        if (request.method != "GET") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.bodySize));
            curl_easy_setopt(e, CURLOPT_READFUNCTION, &ReadBody);
            curl_easy_setopt(e, CURLOPT_READDATA, &exchange);
            if (request.method != "POST") {
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            }
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        // libcurl keeps the list by pointer, so it is freed only in the destructor, after the
        // handle.
        for (const std::string& line : request.headers) {
            headers_ = curl_slist_append(headers_, line.c_str());
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers_);
        curl_multi_add_handle(multi_, e);
    }
    // The handle leaves the multi handle before it is cleaned up, and the header list goes last.
    ~Attempt() {
        curl_multi_remove_handle(multi_, easy_);
        curl_easy_cleanup(easy_);
        curl_slist_free_all(headers_);
    }
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;

    CURL* Easy() const { return easy_; }
    // The buffer's text is more specific when libcurl filled it; otherwise the generic text for
    // the code is used.
    std::string Failure(CURLcode result) const {
        return errorText_[0] != '\0' ? std::string(errorText_)
                                     : std::string(curl_easy_strerror(result));
    }

private:
    CURLM* multi_;
    CURL* easy_;
    curl_slist* headers_ = nullptr;
    char errorText_[CURL_ERROR_SIZE] = {};
};

class CurlTransport : public HttpTransport {
public:
    // The comma operator makes sure global setup has run before curl_multi_init.
    CurlTransport() : multi_((static_cast<void>(Global()), curl_multi_init())) {}
    ~CurlTransport() override { curl_multi_cleanup(multi_); }
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    std::string Perform(const HttpWireRequest& request, HttpExchange& exchange) override {
        Attempt attempt(multi_, request, exchange);
        for (;;) {
            int running = 0;
            // Moves the transfer as far as it can go without blocking.
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                // Only completion of this attempt's own handle ends the request.
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == attempt.Easy()) {
                    return msg->data.result == CURLE_OK ? std::string()
                                                        : attempt.Failure(msg->data.result);
                }
            }
            // Checked on every turn, so an interruption takes effect within one poll; returning
            // destroys the Attempt and drops the transfer.
            std::string interruption = exchange.Interruption();
            if (!interruption.empty()) {
                return interruption;
            }
            // Waits for socket activity, a libcurl timer, Wake or kPollMs, whichever comes first.
            curl_multi_poll(multi_, nullptr, 0, kPollMs, nullptr);
        }
    }

    // Ends a pending curl_multi_poll early, so Perform checks for an interruption at once.
    void Wake() override { curl_multi_wakeup(multi_); }

    std::optional<HttpUrlPieces> ReadUrl(const std::string& base,
                                         const std::string& url) const override {
        UrlHandle u(curl_url());
        // The base, when given, is parsed first so that `url` is resolved against it; a relative
        // `url` without a base fails.
        if (!base.empty() && curl_url_set(u.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) {
            return std::nullopt;
        }
        // With a base, a scheme libcurl does not support is still accepted.
        if (curl_url_set(u.get(), CURLUPART_URL, url.c_str(),
                         base.empty() ? 0 : CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
            return std::nullopt;
        }
        // The port is empty unless the address names one.
        return HttpUrlPieces{UrlPart(u.get(), CURLUPART_URL), UrlPart(u.get(), CURLUPART_HOST),
                             UrlPart(u.get(), CURLUPART_PORT)};
    }

private:
    static const CurlGlobal& Global() {
        static const CurlGlobal global;
        return global;
    }

    CURLM* multi_;
};

}  // namespace

std::unique_ptr<HttpTransport> MakeCurlTransport() {
    return std::make_unique<CurlTransport>();
}

}  // namespace quill
