#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/waiter.h"
#include "upload/body_source.h"
#include "upload/http_error.h"
#include "upload/http_transport.h"

namespace quill {

namespace detail {
class HttpAttempt;
}

// The fixed header values of one client instance.
struct HttpProfile {
    std::string name;            // shown in the busy error
    std::string agent;           // User-Agent
    std::string accept;          // Accept
    std::string acceptLanguage;  // Accept-Language; empty: not sent
    std::string connection;      // Connection; empty: not sent

    static HttpProfile Upload();        // HttpCli1
    static HttpProfile VersionCheck();  // HttpCli2
};

// The longest one request may take unless told otherwise.
inline constexpr std::chrono::seconds kDefaultRequestDeadline{300};

struct HttpLimits {
    // A request ends when the server sends nothing for this long...
    std::chrono::milliseconds inactivityTimeout{30000};
    // ...and in any case once it has taken this long in all (connecting, sending, the answer,
    // redirects included), so a server that trickles a byte now and then cannot keep it
    // alive. Asked at the start of each request, so a changed option applies to the next.
    std::function<std::chrono::seconds()> deadline = [] { return kDefaultRequestDeadline; };
    size_t maxAnswerBytes = 8u << 20;
    int maxRedirects = 5;
    size_t sendPieceBytes = 8192;
};

// One HTTP/1.0 client over a transport (libcurl). Post and Get are synchronous for the
// caller but wait through the Waiter, so the program keeps running (and may call Abort)
// while a request is under way: the transfer itself (the transport, reading the body) runs
// on a thread of its own, and OnSendData is called on the caller's thread as pieces go out.
// Redirects are followed here rather than by the transport, so a redirected POST becomes a
// GET, only http and https targets are taken, a redirect from https to http is refused and
// the request's own extra headers go only to the origin they were written for
// (RuleForRedirect in url_parts.h). The transport is made at the first
// request, so a client can be built before a loaded transport is ready.
class HttpClient {
public:
    HttpClient(HttpProfile profile, Waiter& waiter, HttpTransportMaker& transports,
               HttpLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Per-request settings; they stay as the last caller left them.
    std::string URL;
    std::string Reference;  // Referer; empty: not sent
    std::string ContentTypePost = "application/x-www-form-urlencoded";
    BodySource* SendStream = nullptr;  // not owned

    // Results of the last request: the final answer's header lines (status line first,
    // without line breaks) and its body bytes (chunked coding undone).
    std::vector<std::string> RcvdHeader;
    std::string RcvdStream;
    std::string FinalURL;  // the address that gave the final answer, after redirects

    std::function<void(size_t length)> OnSendData;
    // Called on the transfer's thread, while the answer's header is read.
    std::function<void(const std::string& cookie, bool& accept)> OnCookie;

    // Return normally for a final status below 400, or 401 or 407; throw HttpError else.
    void Post();
    void Get();
    // A request with any method: "GET" sends no body, every other method sends SendStream.
    // `extraHeaders` ("Name: value") are sent after the profile's own and replace those of
    // the same name; they apply to this request only, and not past a redirect to another
    // scheme, host or port.
    void Send(const std::string& method, const std::vector<std::string>& extraHeaders);
    // Ends a running request within one wait slice ("Connection aborted on request");
    // without a running request it does nothing.
    void Abort();
    bool Busy() const { return busy_; }
    int StatusCode() const { return status_; }

private:
    void Run(const std::string& method, const std::vector<std::string>& extraHeaders);
    HttpWireRequest WireRequest(const detail::HttpAttempt& attempt) const;
    void DriveUntilDone(detail::HttpAttempt& attempt);
    void ReportSent(detail::HttpAttempt& attempt);
    // On the transfer thread: sends the attempt until it ends; throws its failure.
    void Transfer(detail::HttpAttempt& attempt, const HttpWireRequest& request);

    HttpProfile profile_;
    Waiter& waiter_;
    HttpTransportMaker& transports_;
    HttpLimits limits_;
    std::unique_ptr<HttpTransport> transport_;
    bool busy_ = false;
    std::atomic<bool> aborted_{false};
    int status_ = 0;
};

}  // namespace quill
