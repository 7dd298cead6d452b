#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace quill::imagehost {

// What one connection may take from the host. A client that sends its headers too slowly,
// or its body below the minimum rate, loses the connection; so do further connections from
// an address that already holds `maxPerAddress`. Connections that find every worker busy
// wait in a queue of `maxQueued`, and beyond that are refused with 503. A request body
// may take `maxBodyBytes` on the wire unless its handler allows more
// (GuardedServer::AllowBody); past that the request is answered 413 and the connection
// closes.
struct ConnectionRules {
    std::chrono::milliseconds headerDeadline{10000};  // from connect or the previous answer
    size_t maxHeaderBytes = 64 * 1024;                // request line and headers together
    std::chrono::milliseconds bodyGrace{30000};       // the body may start slowly ...
    uint64_t minBodyBytesPerSecond = 16 * 1024;       // ... but must then keep this average
    uint64_t maxBodyBytes = 64 * 1024;                // chunk framing included
    std::chrono::milliseconds readIdle{5000};         // silence that ends a connection
    std::chrono::milliseconds writeIdle{5000};
    size_t maxPerAddress = 8;
    size_t workers = 64;
    size_t maxQueued = 256;
};

}  // namespace quill::imagehost
