/*
 * Serves the hand-over socket with Qt's local server. Accept checks each connection's peer
 * credentials and gives it its own decoder and idle timer. On every read it decodes all complete
 * messages, writes an answer for each, then queues each message for the handler. Garbage input, or
 * 10 seconds without data, aborts the connection, and a disconnected socket deletes itself later.
 */
#include "platform/qt/hand_over_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

namespace quill {

namespace {
constexpr int kIdleMs = 10000;

// SO_PEERCRED gives the connecting process's uid; a failed query counts as another user.
bool PeerIsThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                        &length) == 0 &&
           peer.uid == ::getuid();
}
}  // namespace

HandOverServer::HandOverServer(Handler handle, QObject* parent)
    : QObject(parent), handle_(std::move(handle)) {
    // Limits access to the socket file to its owner.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &HandOverServer::Accept);
}

bool HandOverServer::Listen(const std::string& path) {
    const QString name = QString::fromStdString(path);
    // Removes a leftover socket file that would otherwise make listen fail.
    QLocalServer::removeServer(name);
    return server_.listen(name);
}

void HandOverServer::Accept() {
    // Takes every pending connection, since one signal may stand for several.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        auto decoder = std::make_shared<HandOverDecoder>();
        // A child of the socket, so it goes away with it; it is restarted after each read that
        // holds no garbage.
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        idle->start(kIdleMs);
        // Lets the slot notice that the socket was deleted before it ran.
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, guard, decoder, idle] {
            if (guard.isNull()) {
                return;
            }
            decoder->Feed(guard->readAll().toStdString());
            std::vector<HandOverMessage> messages;
            HandOverMessage message;
            HandOverDecoder::Status status;
            // Stops at the first status other than Message; if that status is Garbage, the
            // connection is aborted below.
            while ((status = decoder->Next(message)) == HandOverDecoder::Status::Message) {
                messages.push_back(message);
            }
            // Answers are written before any handler runs, so the peer gets them even while a
            // handler blocks.
            for (const HandOverMessage& m : messages) {
                const std::string answer = EncodeHandOverAnswer(HandOverAnswer(m));
                guard->write(answer.data(), static_cast<qint64>(answer.size()));
            }
            guard->flush();
            if (status == HandOverDecoder::Status::Garbage) {
                guard->abort();
            } else {
                idle->start(kIdleMs);
            }
            // The handler may run nested events (a message box, the cropping wizard) in which
            // the peer hangs up and its socket is deleted: it runs from the event loop, after
            // this signal of the socket has returned.
            for (HandOverMessage& m : messages) {
                QMetaObject::invokeMethod(
                    this, [this, m = std::move(m)] { handle_(m); }, Qt::QueuedConnection);
            }
        });
    }
}

}  // namespace quill
