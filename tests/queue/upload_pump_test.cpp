/*
 * Drives UploadPump against fakes: a timer that counts how often it is armed, and a starter that
 * records each request passed to SetUpload and can run code inside that call. Each Tick takes at
 * most one file from the PendingQueue, hands it to the starter and then re-arms the timer. Nothing
 * is taken while the starter reports an upload in progress or while a file is still being handed
 * over. The Hooks pair lets the pump ask whether the app should close, and end the program once
 * the list is empty.
 */
#include "queue/upload_pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "fixtures/user_dirs.h"

namespace quill {
namespace {

// Stands in for the pump's timer; arms counts the Arm calls, so tests can see when the next tick
// was scheduled.
struct FakeTimer : PumpTimer {
    int arms = 0;
    void Arm() override { ++arms; }
};

// Stands in for the uploader: started and choices grow by one per SetUpload call, uploading is
// what Uploading reports, and aborts counts AbortUpload calls.
struct FakeStarter : UploadStarter {
    std::vector<std::string> started;
    std::vector<UploadChoices> choices;
    bool uploading = false;
    int aborts = 0;
    std::function<void(const std::string&)> during;  // runs "nested events" inside SetUpload
    void SetUpload(const UploadRequest& request) override {
        started.push_back(request.path);
        choices.push_back(request.choices);
        // during runs before SetUpload returns, so a test can throw from inside the hand-over or
        // call Tick again while the pump is still handling a file.
        if (during) {
            during(request.path);
        }
    }
    bool Uploading() const override { return uploading; }
    void AbortUpload() override { ++aborts; }
};

class UploadPumpTest : public testing::UserDirsTest {
protected:
    PendingQueue queue_{"."};
    FakeTimer timer_;
    FakeStarter starter_;
    bool closeApp_ = false;
    int terminated_ = 0;
    // pump_ is declared after queue_, timer_, starter_ and the hook state, so all of them are
    // constructed before the pump that refers to them; the lambdas read closeApp_ anew on every
    // call.
    UploadPump pump_{queue_, timer_,
                     UploadPump::Hooks{[this] { return closeApp_; }, [this] { ++terminated_; }},
                     starter_};

    // Queues a one-byte picture into the same queue the pump reads, and returns its path.
    std::string Add(const std::string& name) {
        std::string path = WriteTempFile(name, "x");
        queue_.AddFileToList(path);
        return path;
    }
};

TEST_F(UploadPumpTest, HandsFilesOverInArrivalOrderOnePerTick) {
    const std::string a = Add("a.png");
    const std::string b = Add("b.png");
    // Start only arms the timer; the first file is handed over on the first Tick, not here.
    pump_.Start();
    EXPECT_EQ(timer_.arms, 1);
    pump_.Tick();
    EXPECT_EQ(starter_.started, std::vector<std::string>{a});
    pump_.Tick();
    EXPECT_EQ(starter_.started, (std::vector<std::string>{a, b}));
    EXPECT_TRUE(queue_.empty());
    // Files queued without choices reach the starter with default-constructed UploadChoices.
    EXPECT_EQ(starter_.choices, std::vector<UploadChoices>(2)) << "both left to the window";
}

TEST_F(UploadPumpTest, ReArmsAfterEveryFileWhateverItsOutcome) {
    Add("a.png");
    Add("b.png");
    pump_.Tick();
    EXPECT_EQ(timer_.arms, 1);
    // From here SetUpload throws; the exception passes out of Tick, yet the timer is still armed
    // again, once per file handled.
    starter_.during = [](const std::string&) { throw std::runtime_error("broken"); };
    EXPECT_THROW(pump_.Tick(), std::runtime_error);
    EXPECT_EQ(timer_.arms, 2);
    pump_.Tick();  // empty now: nothing to hand over, nothing to arm
    EXPECT_EQ(timer_.arms, 2);
}

TEST_F(UploadPumpTest, TakesNothingWhileUploading) {
    Add("a.png");
    starter_.uploading = true;
    EXPECT_TRUE(pump_.Uploading());
    // With the starter busy, Tick leaves the file queued and starts nothing.
    pump_.Tick();
    EXPECT_TRUE(starter_.started.empty());
    EXPECT_EQ(queue_.size(), 1u);
    // AbortUpload is passed straight through to the starter.
    pump_.AbortUpload();
    EXPECT_EQ(starter_.aborts, 1);
}

TEST_F(UploadPumpTest, NestedTickDuringHandlingWaitsForTheCurrentFile) {
    const std::string a = Add("a.png");
    const std::string b = Add("b.png");
    std::vector<std::string> order;
    starter_.during = [&](const std::string& path) {
        order.push_back("begin " + path);
        if (path == a) {
            pump_.Tick();  // the pump fires while the first file is still being prepared
            // The nested Tick took nothing: b is still waiting.
            EXPECT_EQ(queue_.size(), 1u);
        }
        order.push_back("end " + path);
    };
    pump_.Tick();
    EXPECT_EQ(timer_.arms, 1);  // re-armed once the first file was done
    pump_.Tick();
    // Handling never interleaves: b begins only on the next outer Tick, after a has ended.
    EXPECT_EQ(order,
              (std::vector<std::string>{"begin " + a, "end " + a, "begin " + b, "end " + b}));
}

TEST_F(UploadPumpTest, CloseAppEndsProgramOnEmptyList) {
    // An empty list with closeApp false ends nothing.
    pump_.Tick();
    EXPECT_EQ(terminated_, 0);
    closeApp_ = true;
    Add("a.png");
    // With closeApp set, a tick that hands over a file does not terminate; the next tick, finding
    // the list empty, does.
    pump_.Tick();
    EXPECT_EQ(terminated_, 0);
    pump_.Tick();
    EXPECT_EQ(terminated_, 1);
}

}  // namespace
}  // namespace quill
