#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "imagehost/connection_rules.h"

namespace quill::imagehost {

// httplib's server under ConnectionRules. Connections are served by this class's own loop
// and socket stream, which also answers a client that has half-closed its side after
// sending (httplib's own stream takes that for a lost peer and drops the answer).
// A request whose end cannot be told for certain (a request line or header that does not
// parse, a length that is not one number, a length next to chunked coding, a transfer
// coding other than chunked) is answered with an error and its connection closes: what
// follows on it could be read as another request. This class sets httplib's pre-routing
// and error handlers itself for that; do not replace them.
class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(ConnectionRules rules = {});
    ~GuardedServer() override;
    GuardedServer(const GuardedServer&) = delete;
    GuardedServer& operator=(const GuardedServer&) = delete;

    // Binds the listening socket (port 0: any free port) with room for a burst of
    // connections waiting to be accepted; returns the port, or -1.
    int BindWithBacklog(const std::string& host, int port);

    // Serves the requests that come on `stream` until it ends or asks to close, as for a
    // connection but without a socket (tests and fuzzing feed bytes this way).
    void ServeStream(httplib::Stream& stream);

    // For handlers: the connection ends after the current answer, without reading the rest
    // of the request (a refused upload). Does nothing outside a handler.
    static void CloseAfterAnswer();
    // For handlers with a content reader, before they read: the current request's body may
    // take up to `bytes` on the wire (chunk framing included) rather than
    // ConnectionRules::maxBodyBytes. Reading past the limit fails; BodyPastLimit tells.
    static void AllowBody(uint64_t bytes);
    static bool BodyPastLimit();
    // For handlers and the logger: when the current request's headers had arrived.
    static std::chrono::steady_clock::time_point RequestStart();

protected:
    bool process_and_close_socket(socket_t sock) override;

private:
    class SocketStream;
    bool ServeRequests(httplib::Stream& stream, SocketStream* socket);
    bool Admit(const std::string& address);
    void Leave(const std::string& address);

    ConnectionRules rules_;
    std::mutex mutex_;
    std::map<std::string, size_t> perAddress_;
};

}  // namespace quill::imagehost
