// The taskbar button during a real upload: the whole upload stack sends a picture to the
// scripted server while a watcher on the private session bus records the launcher-entry
// signals, as a dock would see them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <algorithm>
#include <fstream>
#include <string>

#include "fakes/fake_upload_view.h"
#include "fixtures/gui_test.h"
#include "http/scripted_http_server.h"
#include "launcher_watcher.h"
#include "platform/dbus/launcher_entry.h"
#include "platform/fake/fake_ports.h"
#include "platform/qt/qt_desktop.h"
#include "upload/curl/curl_transport.h"
#include "upload/upload_stack.h"

namespace quill {
namespace {

using testing::ScriptedHttpServer;

class NoPreview : public PicturePreview {
public:
    void LoadPic(const std::string&) override {}
};

Endpoints ServerEndpoints(const ScriptedHttpServer& server) {
    Endpoints endpoints;
    endpoints.imgurApiHost = server.hostPort();
    endpoints.imgurApiKey = "k";
    return endpoints;
}

HttpLimits SmallPieces() {
    HttpLimits limits;
    limits.sendPieceBytes = 8192;
    return limits;
}

class UploadTaskbarTest : public testing::GuiTest {
protected:
    static constexpr uint64_t kPictureBytes = uint64_t{50} * 1024;
    static inline const QString kMarkerUri = QStringLiteral("marker://end");

    UploadTaskbarTest()
        : entry_(QDBusConnection::sessionBus()),
          stack_(UploadStack::Ports{prompts_, shell_, clipboard_, &entry_, waiter_, locale_, curl_},
                 endpoints_,
                 UploadStack::Collaborators{view_, optimizer_, preview_, nullptr,
                                            [] { return UploadOptions{}; }, dirs_.tempDir() + "/"},
                 SmallPieces()) {}

    void SetUp() override {
        ASSERT_TRUE(LauncherEntryProgress::SessionBusAvailable()) << "run under dbus-run-session";
        ASSERT_TRUE(watcher_.Listening());
        view_.service = 0;  // the Imgur client: the body is the picture's bytes
    }

    std::string Picture() {
        std::string path = dirs_.root() + "/shot.png";
        std::ofstream(path, std::ios::binary) << std::string(kPictureBytes, 'p');
        return path;
    }

    // Every update sent so far, once the bus has delivered them all: a marker sent last on
    // the same connection arrives after them.
    QList<QVariantMap> Updates() {
        QDBusMessage marker = QDBusMessage::createSignal(
            QString::fromLatin1(LauncherEntryProgress::kObjectPath),
            QString::fromLatin1(LauncherEntryProgress::kInterface), QStringLiteral("Update"));
        marker << kMarkerUri << QVariantMap();
        EXPECT_TRUE(QDBusConnection::sessionBus().send(marker));
        EXPECT_TRUE(ProcessEventsUntil([&] {
            return !watcher_.updates.isEmpty() && watcher_.updates.back().first == kMarkerUri;
        }));
        QList<QVariantMap> shown;
        for (qsizetype i = 0; i + 1 < watcher_.updates.size(); ++i) {
            EXPECT_EQ(watcher_.updates[i].first, LauncherEntryProgress::kAppUri);
            shown.append(watcher_.updates[i].second);
        }
        return shown;
    }

    // The progress values of the leading updates that carry only a value.
    static std::vector<double> ProgressValues(const QList<QVariantMap>& updates) {
        std::vector<double> values;
        for (const QVariantMap& p : updates) {
            if (p.contains("urgent")) {
                break;
            }
            EXPECT_TRUE(p.value("progress-visible").toBool());
            values.push_back(p.value("progress").toDouble());
        }
        return values;
    }

    ScriptedHttpServer server_;
    const Endpoints endpoints_ = ServerEndpoints(server_);  // the stack keeps a reference
    testing::LauncherWatcher watcher_;
    LauncherEntryProgress entry_;
    fake::FakePrompts prompts_;
    fake::FakeShell shell_;
    fake::FakeClipboard clipboard_;
    fake::FakeLocale locale_;
    QtWaiter waiter_;
    CurlTransportMaker curl_;
    testing::FakeUploadView view_;
    PassThroughSizeOptimizer optimizer_;
    NoPreview preview_;
    UploadStack stack_;
};

TEST_F(UploadTaskbarTest, ProgressRisesToTheBodySizeAndStaysComplete) {
    server_.Enqueue(
        ScriptedHttpServer::Answer("200 OK",
                                   "<upload><links><original>http://h/i/a.png</original>"
                                   "<delete_page>http://h/d</delete_page></links></upload>"));
    ASSERT_TRUE(stack_.Dispatcher().SetUpload(Picture()));
    EXPECT_EQ(view_.progressPosition, kPictureBytes);

    const QList<QVariantMap> updates = Updates();
    const std::vector<double> values = ProgressValues(updates);
    // Every update is a value (nothing to clear before, no error after): the button keeps
    // showing the completed bar.
    // Positions in between are paced (a fast local transfer may show only its end).
    ASSERT_EQ(values.size(), static_cast<size_t>(updates.size()));
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GT(values.front(), 0.0);
    EXPECT_DOUBLE_EQ(values.back(), 1.0);
    EXPECT_EQ(stack_.Taskbar().LastTaskbarstatus(), TaskbarState::NoProgress);
}

TEST_F(UploadTaskbarTest, FailedRequestShowsTheErrorStateThenClearsIt) {
    server_.Enqueue(ScriptedHttpServer::Answer("500 Internal Server Error", "oops"));
    EXPECT_FALSE(stack_.Dispatcher().SetUpload(Picture()));
    EXPECT_THAT(prompts_.messages, ::testing::ElementsAre("Send Error: Internal Server Error"));

    const QList<QVariantMap> updates = Updates();
    const std::vector<double> values = ProgressValues(updates);
    ASSERT_FALSE(values.empty());
    EXPECT_DOUBLE_EQ(values.back(), 1.0);  // the body went out before the answer came
    // Then a full bar in the error state, then the bar removed.
    ASSERT_EQ(static_cast<size_t>(updates.size()), values.size() + 2);
    const QVariantMap& error = updates[updates.size() - 2];
    EXPECT_TRUE(error.value("urgent").toBool());
    EXPECT_TRUE(error.value("progress-visible").toBool());
    EXPECT_DOUBLE_EQ(error.value("progress").toDouble(), 1.0);
    const QVariantMap& cleared = updates.back();
    EXPECT_FALSE(cleared.value("urgent").toBool());
    EXPECT_FALSE(cleared.value("progress-visible").toBool());
    EXPECT_EQ(stack_.Taskbar().LastTaskbarstatus(), TaskbarState::NoProgress);
}

}  // namespace
}  // namespace quill
