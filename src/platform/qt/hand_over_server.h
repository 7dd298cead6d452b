#pragma once

#include <QLocalServer>
#include <QObject>
#include <functional>
#include <string>

#include "platform/hand_over_protocol.h"

namespace quill {

// The first instance's end of the hand-over socket: owner-only, peers of other users
// refused, each message answered at once and then handed to `handle`. A connection that
// sends garbage, or stays silent for 10 seconds, is dropped; nothing a peer sends can stop
// the server.
class HandOverServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const HandOverMessage&)>;

    HandOverServer(Handler handle, QObject* parent = nullptr);

    // Listens at `path`, replacing a socket file left by an instance that ended (the caller
    // holds the instance lock, so no other instance listens there). Returns false on failure.
    bool Listen(const std::string& path);

private:
    void Accept();

    QLocalServer server_{this};  // owns the connections, children of the server
    Handler handle_;
};

}  // namespace quill
