/*
 * Tests the rules that widen and narrow the main window. ApplyWideningRule and ApplyNarrowingRule
 * change a WindowLayout's width; they are checked first one call at a time on FakeLayout, then
 * driven by a PendingQueue's observer callbacks as files are added, taken and cleared.
 * SizeAfterShowHideLog is checked on its own, as a function from a ShowHideInput to the window
 * size after the log is shown or hidden.
 */
#include "app/window_size_rules.h"

#include <gtest/gtest.h>

#include "fixtures/case_name.h"
#include "fixtures/user_dirs.h"
#include "queue/pending_queue.h"

namespace quill {
namespace {

// Starts at 490 by 478 and counts every SetWidth call, so a test can tell a single widening from
// repeated ones.
struct FakeLayout : WindowLayout {
    int width = 490;
    int height = 478;
    int changes = 0;
    int Width() const override { return width; }
    int Height() const override { return height; }
    void SetWidth(int w) override {
        width = w;
        ++changes;
    }
};

// In these cases a window narrower than 900 gains 504 pixels when two entries wait, or when one
// waits during an upload: 490 becomes 994 and 899 becomes 1403. An empty list does not widen, even
// while uploading.
TEST(WindowWidthRules, WideningThresholds) {
    struct Case {
        int width;
        size_t entries;
        bool uploading;
        int after;
    };
    for (const Case& c :
         {Case{490, 1, false, 490},  // a single idle entry does not widen
          Case{490, 2, false, 994}, Case{490, 1, true, 994}, Case{490, 0, true, 490},
          Case{899, 2, false, 1403}, Case{900, 2, false, 900},  // exactly 900 is left alone
          Case{994, 3, true, 994}}) {
        FakeLayout layout;
        layout.width = c.width;
        ApplyWideningRule(layout, c.entries, c.uploading);
        EXPECT_EQ(layout.width, c.after) << c.width << " " << c.entries << " " << c.uploading;
    }
}

// With no entries left, 994 drops by 504 to 490 when the height is 649, but not when it is 654. A
// width of 900 or 490, or one entry still waiting, leaves the width as it is.
TEST(WindowWidthRules, NarrowingThresholds) {
    struct Case {
        int width;
        int height;
        size_t left;
        int after;
    };
    for (const Case& c : {Case{994, 478, 0, 490}, Case{994, 478, 1, 994},
                          Case{994, 654, 0, 994},  // log shown: the list stays in view
                          Case{994, 649, 0, 490}, Case{900, 478, 0, 900}, Case{490, 478, 0, 490}}) {
        FakeLayout layout;
        layout.width = c.width;
        layout.height = c.height;
        ApplyNarrowingRule(layout, c.left);
        EXPECT_EQ(layout.width, c.after) << c.width << "x" << c.height << " " << c.left;
    }
}

// The rules as the window applies them while a queue fills and drains: widened once when
// a second file waits, narrowed when the last one is taken, never by clearing the list.
class FollowingLayout : public PendingQueueObserver {
public:
    // Registers itself with the queue. The destructor unregisters it, so the queue is not left
    // calling a destroyed object.
    explicit FollowingLayout(PendingQueue& queue) : queue_(queue) { queue_.SetObserver(this); }
    ~FollowingLayout() override { queue_.SetObserver(nullptr); }
    FollowingLayout(const FollowingLayout&) = delete;
    FollowingLayout& operator=(const FollowingLayout&) = delete;
    // Passes the queue's size after the addition and never reports an upload, so only the entry
    // count decides.
    void EntryAdded(const PendingEntry&) override {
        ApplyWideningRule(layout, queue_.size(), false);
    }
    void SizeSet(size_t, const std::string&) override {}
    // Passes the number of entries left after the first was taken, so the width comes back when
    // that count reaches zero.
    void FirstTaken() override { ApplyNarrowingRule(layout, queue_.size()); }
    void Cleared() override {}

    FakeLayout layout;

private:
    PendingQueue& queue_;
};

using WindowWidthRulesQueueTest = testing::UserDirsTest;

// Trace: adding a leaves one entry, so the width stays 490. Adding b makes two and widens to 994.
// Adding c finds 994, which is not below 900, so changes stays 1. Taking leaves 2, then 1, with no
// narrowing, then 0, which narrows to 490. Adding d and e widens again, and Clear only reaches the
// empty Cleared callback, so 994 stays.
TEST_F(WindowWidthRulesQueueTest, ThreeFilesWidenOnceThenNarrowAfterTheLastIsTaken) {
    PendingQueue queue(".");
    FollowingLayout following(queue);
    queue.AddFileToList(WriteTempFile("a.png", "x"));
    EXPECT_EQ(following.layout.width, 490);
    queue.AddFileToList(WriteTempFile("b.png", "x"));
    queue.AddFileToList(WriteTempFile("c.png", "x"));
    EXPECT_EQ(following.layout.width, 994);
    EXPECT_EQ(following.layout.changes, 1);
    queue.TakeFirst();
    queue.TakeFirst();
    EXPECT_EQ(following.layout.width, 994);
    queue.TakeFirst();
    EXPECT_EQ(following.layout.width, 490);

    queue.AddFileToList(WriteTempFile("d.png", "x"));
    queue.AddFileToList(WriteTempFile("e.png", "x"));
    queue.Clear();
    EXPECT_EQ(following.layout.width, 994);  // clearing does not narrow
}

struct ShowHideCase {
    const char* name;
    ShowHideInput in;
    Size out;
};
// Makes gtest print the case's name rather than its bytes when a case fails.
void PrintTo(const ShowHideCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowHideTest : public ::testing::TestWithParam<ShowHideCase> {};

TEST_P(ShowHideTest, ResizesTheWindow) {
    EXPECT_EQ(SizeAfterShowHideLog(GetParam().in), GetParam().out);
}

// Worked: showing the log on 500x500 gives 1004x676, that is 504 wider and 176 taller. Hiding
// takes both back to 500x500 when the last input field is true, and keeps 1004 when it is false. A
// height of 670 already counts as shown, so hiding gives 494. A height of 669 counts as hidden, so
// showing gives 845, while a width of exactly 900 is not widened.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowHideTest,
    ::testing::Values(
        ShowHideCase{"ShowOnNarrowWindowAlsoWidens", {{500, 500}, 176, 486, true}, {1004, 676}},
        ShowHideCase{"ShowOnWideWindowKeepsWidth", {{1010, 500}, 176, 486, true}, {1010, 676}},
        ShowHideCase{"HideWithEmptyPendingListNarrows", {{1004, 676}, 176, 486, true}, {500, 500}},
        ShowHideCase{"HideWithPendingFilesKeepsWidth", {{1004, 676}, 176, 486, false}, {1004, 500}},
        ShowHideCase{"HeightAtTheLimitCountsAsShown", {{800, 670}, 176, 486, true}, {800, 494}},
        ShowHideCase{"WidthAtTheLimitIsLeftAlone", {{900, 669}, 176, 486, true}, {900, 845}}),
    testing::CaseName());

}  // namespace
}  // namespace quill
