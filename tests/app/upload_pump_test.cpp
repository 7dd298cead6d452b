/*
 * Drives UploadPump through fakes for the window size, the timer and the upload starter, calling
 * Tick by hand in place of each timer event. Add writes a file, queues it and applies the widening
 * rule as the window would. Each Tick with a starter and no upload running hands one queued file
 * to the starter. The tests pin the widths 490 and 994, when the window narrows again, and the
 * close-app hook ending the program once the list is empty. They also show that a Tick arriving
 * inside SetUpload takes nothing.
 */
#include "app/upload_pump.h"

#include <gtest/gtest.h>

#include <functional>

#include "fixtures/user_dirs.h"

namespace quill {
namespace {

struct FakeLayout : WindowLayout {
    // Starts at the narrow width 490 and height 478, the height with the log hidden; the
    // thresholds test uses 654 for the log shown. changes counts SetWidth calls, so a test can see
    // the window widened only once.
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

struct FakeTimer : PumpTimer {
    int arms = 0;
    void Arm() override { ++arms; }
};

struct FakeStarter : UploadStarter {
    std::vector<std::string> started;
    bool uploading = false;
    std::function<void(const std::string&)> during;  // runs "nested events" inside SetUpload
    void SetUpload(const std::string& path) override {
        started.push_back(path);
        if (during) {
            during(path);
        }
    }
    bool Uploading() const override { return uploading; }
    int aborts = 0;
    void AbortUpload() override { ++aborts; }
};

class UploadPumpTest : public testing::UserDirsTest {
protected:
    PendingQueue queue_{"."};
    FakeLayout layout_;
    FakeTimer timer_;
    FakeStarter starter_;
    bool closeApp_ = false;
    int terminated_ = 0;
    // The hooks read the close-app flag and count each request to end the program.
    UploadPump pump_{queue_, layout_, timer_,
                     UploadPump::Hooks{[this] { return closeApp_; }, [this] { ++terminated_; }},
                     &starter_};

    std::string Add(const std::string& name) {
        const std::string path = WriteTempFile(name, "x");
        queue_.AddFileToList(path);
        ApplyWideningRule(layout_, queue_.size(), pump_.Uploading());
        return path;
    }
};

TEST_F(UploadPumpTest, ThreeFilesWhileIdleWidenOnceThenNarrowAfterLast) {
    const std::string a = Add("a.png");
    EXPECT_EQ(layout_.width, 490);  // a single idle entry does not widen
    const std::string b = Add("b.png");
    EXPECT_EQ(layout_.width, 994);
    const std::string c = Add("c.png");
    EXPECT_EQ(layout_.changes, 1);
    // Each Tick starts one file, so the list empties only on the third, and only then does the
    // window narrow back to 490.
    pump_.Tick();
    pump_.Tick();
    EXPECT_EQ(layout_.width, 994);
    pump_.Tick();
    EXPECT_EQ(layout_.width, 490);
    EXPECT_EQ(starter_.started, (std::vector<std::string>{a, b, c}));
}

TEST_F(UploadPumpTest, WideningAndNarrowingThresholds) {
    starter_.uploading = true;
    Add("a.png");
    EXPECT_EQ(layout_.width, 994);  // one entry while uploading widens
    // At 900 the rule leaves the width alone, so a width of 900 or more is not widened again.
    layout_.width = 900;
    Add("b.png");
    EXPECT_EQ(layout_.width, 900);  // exactly 900 is left alone
    starter_.uploading = false;
    layout_.width = 994;
    layout_.height = 654;  // log shown: no narrowing
    pump_.Tick();
    pump_.Tick();
    EXPECT_EQ(layout_.width, 994);
    // Both files still start while the window stays wide.
    EXPECT_EQ(starter_.started.size(), 2u);
}

TEST_F(UploadPumpTest, TakesNothingWhileUploading) {
    Add("a.png");
    starter_.uploading = true;
    pump_.Tick();
    EXPECT_TRUE(starter_.started.empty());
    EXPECT_EQ(queue_.size(), 1u);
}

TEST_F(UploadPumpTest, NestedTickDuringHandlingWaitsForTheCurrentFile) {
    const std::string a = Add("a.png");
    const std::string b = Add("b.png");
    std::vector<std::string> order;
    starter_.during = [&](const std::string& path) {
        order.push_back("begin " + path);
        if (path == a) {
            pump_.Tick();  // the pump fires while the first file is still being prepared
            // The nested Tick took nothing: b is still queued while a is being prepared.
            EXPECT_EQ(queue_.size(), 1u);
        }
        order.push_back("end " + path);
    };
    pump_.Tick();
    EXPECT_EQ(timer_.arms, 1);  // re-armed once the first file was done
    pump_.Tick();
    EXPECT_EQ(order,
              (std::vector<std::string>{"begin " + a, "end " + a, "begin " + b, "end " + b}));
}

TEST_F(UploadPumpTest, CloseAppEndsProgramOnEmptyList) {
    // On an empty list without closeApp set, Tick ends nothing.
    pump_.Tick();
    EXPECT_EQ(terminated_, 0);
    closeApp_ = true;
    Add("a.png");
    pump_.Tick();
    // With closeApp set, the first Tick only starts a.png; the next one finds the list empty and
    // ends the program once.
    EXPECT_EQ(terminated_, 0);
    pump_.Tick();
    EXPECT_EQ(terminated_, 1);
}

TEST_F(UploadPumpTest, WithoutDispatcherFilesStayQueued) {
    // With no starter, Tick leaves the file in the queue.
    pump_.SetStarter(nullptr);
    Add("a.png");
    pump_.Tick();
    EXPECT_EQ(queue_.size(), 1u);
}

TEST_F(UploadPumpTest, ClearListKeepsWindowWide) {
    Add("a.png");
    Add("b.png");
    // Clearing the list does not narrow the window, and neither does a Tick on the emptied list,
    // unlike the narrowing after the last file is started.
    queue_.Clear();
    EXPECT_EQ(layout_.width, 994);
    pump_.Tick();
    EXPECT_EQ(layout_.width, 994);
}

}  // namespace
}  // namespace quill
