// Runs on a private session bus (the test programs are started by dbus-run-session), with a
// stand-in for the desktop's notification service.
#include "platform/dbus/desktop_notifier.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

#include "fixtures/gui_test.h"
#include "notification_stand_in.h"
#include "platform/fake/fake_ports.h"
#include "upload/upload_notices.h"

namespace quill {
namespace {

class DesktopNotifierTest : public testing::GuiTest {
protected:
    testing::NotificationStandIn service_{
        {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")}};
    // The app name is sent as appName, and the id as both the icon and the desktop-entry hint.
    DesktopNotifier notifier_{QDBusConnection::sessionBus(), QStringLiteral("Quill Uploader"),
                              QStringLiteral("org.quilluploader.uploader")};
    fake::FakeShell shell_;
    fake::FakeClipboard clipboard_;
    // Notices go to the bus through notifier_; their buttons act on the fake shell and clipboard.
    UploadNotices notices_{{notifier_, shell_, clipboard_, [] { return NoticeConditions{}; }}};

    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
        ASSERT_TRUE(service_.Serving());
    }
    bool WaitForCalls(qsizetype count) {
        return ProcessEventsUntil([&] { return service_.calls.size() >= count; });
    }
    // Clicks "copy" on notice `id` until the program has taken in the service's answer
    // (the id its actions are kept under) and the click comes through.
    bool ClickCopyUntilItArrives(uint id, const std::string& link) {
        // A click that arrives before the program has taken in the id Notify returned has no
        // effect, so the click is sent again on each pass until the clipboard holds the link.
        return ProcessEventsUntil([&] {
            service_.InvokeAction(id, QStringLiteral("copy"));
            return clipboard_.text == link;
        });
    }
};

TEST_F(DesktopNotifierTest, UploadNoticeReachesTheServiceWithSummaryBodyAndActions) {
    notices_.UploadFinished({true, "https://h/i/a.png?x=1&y=<2>", "https://h/delete/a", ""});
    notices_.UploadFinished({false, "", "", "Send Error: <b>Forbidden</b>"});
    ASSERT_TRUE(WaitForCalls(2));
    const auto& sent = service_.calls[0];
    EXPECT_EQ(sent.appName, "Quill Uploader");
    // Each notice is new (replacesId 0) and uses the service's default timeout (-1).
    EXPECT_EQ(sent.replacesId, 0u);
    EXPECT_EQ(sent.appIcon, "org.quilluploader.uploader");
    EXPECT_EQ(sent.summary, "Picture sent!");
    EXPECT_EQ(sent.body, "https://h/i/a.png?x=1&amp;y=&lt;2&gt;") << "the body takes markup";
    // Keys and labels alternate; "remove" is offered only because this upload has a delete link.
    EXPECT_EQ(sent.actions,
              QStringList({"open", "Open", "copy", "Copy", "remove", "Open removal page"}));
    EXPECT_EQ(sent.hints.value("desktop-entry").toString(), "org.quilluploader.uploader");
    EXPECT_EQ(sent.timeout, -1);
    const auto& failed = service_.calls[1];
    EXPECT_EQ(failed.summary, "Picture not sent");
    EXPECT_EQ(failed.body, "Send Error: &lt;b&gt;Forbidden&lt;/b&gt;");
    // A failed upload gets a notice with no buttons.
    EXPECT_TRUE(failed.actions.isEmpty());
}

TEST_F(DesktopNotifierTest, ServiceWithoutMarkupGetsTheBodyAsItIs) {
    service_.SetCapabilities({QStringLiteral("actions"), QStringLiteral("body")});
    // This notifier is built after the capabilities change, against a service without body-markup,
    // so the body goes out unescaped.
    DesktopNotifier plain(QDBusConnection::sessionBus(), QStringLiteral("Quill Uploader"),
                          QStringLiteral("org.quilluploader.uploader"));
    plain.Notify({"Picture sent!", "https://h/i/a.png?x=1&y=<2>", {}});
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(service_.calls[0].body, "https://h/i/a.png?x=1&y=<2>");
}

TEST_F(DesktopNotifierTest, ActionsInvokedByTheServiceReachTheProgram) {
    notices_.UploadFinished({true, "https://h/i/1.png", "https://h/delete/1", ""});
    notices_.UploadFinished({true, "https://h/i/2.png", "", ""});
    ASSERT_TRUE(WaitForCalls(2));
    // Copying from 2 and then from 1 shows that each id keeps its own link.
    ASSERT_TRUE(ClickCopyUntilItArrives(2, "https://h/i/2.png"));
    ASSERT_TRUE(ClickCopyUntilItArrives(1, "https://h/i/1.png"));
    service_.InvokeAction(2, QStringLiteral("open"));
    service_.InvokeAction(1, QStringLiteral("remove"));
    // "open" on 2 opens the picture link and "remove" on 1 opens the delete page, in that order.
    ASSERT_TRUE(ProcessEventsUntil([&] { return shell_.openedUrls.size() >= 2; }));
    EXPECT_EQ(shell_.openedUrls,
              (std::vector<std::string>{"https://h/i/2.png", "https://h/delete/1"}));

    // Once closed, a notice's buttons do nothing; nor do other programs' notices or keys.
    service_.Close(1);
    service_.InvokeAction(1, QStringLiteral("open"));
    // 77 was never handed out, and notice 2 has no "remove" button.
    service_.InvokeAction(77, QStringLiteral("open"));
    service_.InvokeAction(2, QStringLiteral("remove"));
    service_.InvokeAction(2, QStringLiteral("copy"));  // the marker that all came through
    ASSERT_TRUE(ProcessEventsUntil([&] { return clipboard_.text == "https://h/i/2.png"; }));
    // No click after the close opened anything.
    EXPECT_EQ(shell_.openedUrls.size(), 2u);
}

}  // namespace
}  // namespace quill
