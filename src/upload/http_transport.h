#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// One request as it goes on the wire (the original or one redirect).
struct HttpWireRequest {
    std::string url;
    std::string method;  // "GET" sends no body; any other method sends one of bodySize bytes
    std::uint64_t bodySize = 0;
    // Header lines in the order they are sent. "Name:" with nothing after it removes a header
    // the transport would add by itself; "Name;" sends Name with an empty value.
    std::vector<std::string> headers;
};

// The client's side of one request. The transport calls these on the thread that runs
// Perform; they never throw (a failure is kept by the client and read after Perform).
class HttpExchange {
public:
    static constexpr size_t kBodyFailed = static_cast<size_t>(-1);

    virtual ~HttpExchange() = default;

    // Fills at most `max` bytes of the body; 0 at its end, kBodyFailed to stop the request.
    virtual size_t ReadBody(char* buffer, size_t max) = 0;
    // One line of the answer's header (with its line break); false stops the request.
    virtual bool HeaderLine(std::string_view line) = 0;
    // The next bytes of the answer's body; false stops the request.
    virtual bool BodyData(std::string_view data) = 0;
    // Why the request must end now (aborted, timed out), or empty to go on. Asked between
    // the transport's waits.
    virtual std::string Interruption() = 0;
};

// An address as the transport's URL parser reads it: normalised, with its host and the port
// it names (empty when it names none).
struct HttpUrlPieces {
    std::string full;
    std::string host;
    std::string port;
};

// The machinery under one HTTP client: sends one request at a time on the calling thread.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Reads `url` as an absolute address of a scheme the transport supports, or, when `base`
    // is not empty, relative to `base` and of any scheme. Nothing when it cannot be read.
    virtual std::optional<HttpUrlPieces> ReadUrl(const std::string& base,
                                                 const std::string& url) const = 0;
    // Sends `request` and reads its answer through `exchange` until the answer is complete,
    // the exchange refuses it or an interruption is due. Returns empty when the answer is
    // complete, otherwise the text of the failure (the interruption's own text for one).
    virtual std::string Perform(const HttpWireRequest& request, HttpExchange& exchange) = 0;
    // From any thread: makes a running Perform ask for an interruption at once.
    virtual void Wake() = 0;
};

// Makes the transports of HTTP clients: linked into the program, or from a module loaded
// while the program starts.
class HttpTransportMaker {
public:
    virtual ~HttpTransportMaker() = default;
    // Throws HttpError when no transport can be made (its module could not be loaded).
    virtual std::unique_ptr<HttpTransport> MakeTransport() = 0;
};

}  // namespace quill
