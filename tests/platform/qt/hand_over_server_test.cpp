#include "platform/qt/hand_over_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <thread>

namespace quill {
namespace {

// Runs events until `done` or five seconds have passed; whether `done`.
template <typename Condition>
bool RunEventsUntil(Condition done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// A message whose handler runs events of its own (as a message box or the cropping wizard
// does) while the sender hangs up: the handler outlives the sender's socket, the server
// goes on taking messages, and each message is handled once, in order.
TEST(HandOverServerTest, HandlerRunningEventsOutlivesTheSendersConnection) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("hand-over.sock")).toStdString();
    std::vector<std::string> handled;
    std::atomic<int> sent{0};
    HandOverServer server([&](const HandOverMessage& m) {
        handled.push_back(m.payload);
        if (m.payload == "first") {
            // Until the sender has its answer and has hung up, and its socket is gone.
            int gone = 0;
            for (QLocalSocket* socket : server.findChildren<QLocalSocket*>()) {
                QObject::connect(socket, &QObject::destroyed, [&gone] { ++gone; });
            }
            EXPECT_TRUE(RunEventsUntil([&] { return sent >= 1 && gone >= 1; }));
        }
    });
    ASSERT_TRUE(server.Listen(path));

    std::jthread sender([&] {
        for (const char* payload : {"first", "second"}) {
            EXPECT_TRUE(
                SendHandOverMessage(path, {HandOverKind::Capture, kHandOverTag, payload}, 5000));
            ++sent;
        }
    });
    EXPECT_TRUE(RunEventsUntil([&] { return handled.size() == 2; }));
    sender.join();
    RunEventsUntil([] { return false; });  // events the hang-ups leave behind
    EXPECT_EQ(handled, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace quill
