/*
 * Checks that UploadNotices turns a finished upload's report into one desktop notice, and that
 * each notice's buttons act on the upload they were made for. The fixture passes the fake
 * notifier, shell and clipboard into UploadNotices, along with a lambda that returns conditions_.
 * Each test sets conditions_, calls UploadFinished, and then reads what the fakes recorded.
 */
#include "upload/upload_notices.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_notifier.h"
#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

class UploadNoticesTest : public ::testing::Test {
protected:
    fake::FakeNotifier notifier_;
    fake::FakeShell shell_;
    fake::FakeClipboard clipboard_;
    NoticeConditions conditions_;
    // The lambda reads conditions_ when it is called, not when it is built, so a test can change
    // the window and notice settings between uploads. notices_ is declared last, so the members it
    // refers to are built before it.
    UploadNotices notices_{{notifier_, shell_, clipboard_, [this] { return conditions_; }}};

    // Turns each action into "key=label" in order, so a notice's whole button list compares as one
    // vector.
    static std::vector<std::string> Keys(const Notice& notice) {
        std::vector<std::string> keys;
        for (const NoticeAction& a : notice.actions) {
            keys.push_back(a.key + "=" + a.label);
        }
        return keys;
    }
};

// In these reports the notice body shows the second field on success and the fourth on failure. An
// empty third field drops the removal-page action.
const UploadReport kSent{true, "https://h/i/a.png", "https://h/delete/a", ""};
const UploadReport kSentNoRemoval{true, "https://h/i/b.png", "", ""};
const UploadReport kFailed{false, "", "", "Send Error: Forbidden"};
const UploadReport kCancelled{false, "", "", ""};

TEST_F(UploadNoticesTest, NoticeIsDueOnlyWhenTheWindowIsInactiveAndNoticesAreOn) {
    struct Case {
        const char* name;
        UploadReport report;
        bool windowActive;
        bool noticesOn;
        const char* summary;  // null: no notice
        const char* body;
        std::vector<std::string> actions;
    };
    // Order matters: the notice lists open, copy and remove in this order.
    const std::vector<std::string> all = {"open=Open", "copy=Copy", "remove=Open removal page"};
    const Case cases[] = {
        {"sent, away", kSent, false, true, "Picture sent!", "https://h/i/a.png", all},
        {"sent without removal page",
         kSentNoRemoval,
         false,
         true,
         "Picture sent!",
         "https://h/i/b.png",
         {"open=Open", "copy=Copy"}},
        {"sent, window active", kSent, true, true, nullptr, nullptr, {}},
        {"sent, notices off", kSent, false, false, nullptr, nullptr, {}},
        {"failed, away", kFailed, false, true, "Picture not sent", "Send Error: Forbidden", {}},
        {"failed, window active", kFailed, true, true, nullptr, nullptr, {}},
        {"failed, notices off", kFailed, false, false, nullptr, nullptr, {}},
        {"cancelled", kCancelled, false, true, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        // The fake notifier keeps every notice it was given, so it is emptied before each case.
        notifier_.notices.clear();
        // The order is window active first, then notices on.
        conditions_ = {c.windowActive, c.noticesOn};
        notices_.UploadFinished(c.report);
        if (c.summary == nullptr) {
            EXPECT_TRUE(notifier_.notices.empty()) << c.name;
            continue;
        }
        // Stops this case before indexing when no notice, or more than one, was posted.
        ASSERT_EQ(notifier_.notices.size(), 1u) << c.name;
        EXPECT_EQ(notifier_.notices[0].summary, c.summary) << c.name;
        EXPECT_EQ(notifier_.notices[0].body, c.body) << c.name;
        EXPECT_EQ(Keys(notifier_.notices[0]), c.actions) << c.name;
    }
}

// Actions copied from the first notice must still point at a.png after b.png's notice is posted.
// Running them in order opens the link, copies it, and opens the removal page. The later clicks
// put b's link on the clipboard, so they reached b's notice. That notice has no remove action.
TEST_F(UploadNoticesTest, ActionsOpenCopyAndOpenTheRemovalPageOfTheirOwnUpload) {
    notices_.UploadFinished(kSent);
    const std::vector<NoticeAction> first = notifier_.notices[0].actions;
    notices_.UploadFinished(kSentNoRemoval);  // a later upload does not change older notices
    for (const NoticeAction& action : first) {
        action.run();
    }
    EXPECT_EQ(shell_.openedUrls,
              (std::vector<std::string>{"https://h/i/a.png", "https://h/delete/a"}));
    EXPECT_EQ(clipboard_.text, "https://h/i/a.png");
    ASSERT_TRUE(notifier_.Click("copy"));
    EXPECT_EQ(clipboard_.text, "https://h/i/b.png");
    EXPECT_FALSE(notifier_.Click("remove"));
}

// The remove action is still offered and clicks, but a file address is not passed to the shell.
TEST_F(UploadNoticesTest, ARemovalPageThatIsNoWebAddressIsNeverOpened) {
    notices_.UploadFinished({true, "https://h/i/a.png", "file:///etc/passwd", ""});
    ASSERT_TRUE(notifier_.Click("remove"));
    EXPECT_TRUE(shell_.openedUrls.empty());
}

}  // namespace
}  // namespace quill
