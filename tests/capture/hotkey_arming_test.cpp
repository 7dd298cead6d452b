/*
 * Drives HotkeyArming through a fake hotkey and fake prompts, and checks its states and effects.
 * Arming registers the key, disables the capture button and minimises the program; a press then
 * releases the key, re-enables the button and requests one capture. The fixture counts each effect
 * in its own field so tests can check how often each ran. Failures to assign or release the key
 * are reported through the prompts with the texts below.
 */
#include "capture/hotkey_arming.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_ports.h"
#include "platform/fake/fake_windows.h"

namespace quill {
namespace {

using State = HotkeyArming::State;
// Exact prompt texts the tests expect when the fake refuses to register or to release the key.
constexpr const char* kAssignError = "Global Hot-Key Error: couldn't assign F11";
constexpr const char* kReleaseError = "Global Hot-Key Error: couldn't release F11";

class HotkeyArmingTest : public ::testing::Test {
protected:
    fake::FakeGlobalHotkey hotkey_;
    fake::FakePrompts prompts_;
    int minimised_ = 0;
    bool buttonEnabled_ = true;
    int captures_ = 0;
    // The effect callbacks capture `this`; arming_ is declared last, so the fakes and counters it
    // refers to already exist when it is built.
    HotkeyArming arming_{hotkey_, prompts_,
                         HotkeyArming::Effects{
                             .minimiseProgram = [this] { ++minimised_; },
                             .enableButton = [this](bool on) { buttonEnabled_ = on; },
                             .requestCapture = [this] { ++captures_; },
                         }};
};

// The state table: idle, armed, fired, and back through a new arming.
TEST_F(HotkeyArmingTest, ArmedThenFiredOnce) {
    EXPECT_EQ(arming_.Current(), State::Idle);
    arming_.Arm();
    EXPECT_EQ(arming_.Current(), State::Armed);
    EXPECT_TRUE(arming_.HotKeyArmed());
    EXPECT_TRUE(hotkey_.registered);
    EXPECT_FALSE(buttonEnabled_);
    EXPECT_EQ(minimised_, 1);

    hotkey_.Press();
    EXPECT_EQ(arming_.Current(), State::Fired);
    EXPECT_FALSE(arming_.HotKeyArmed());
    EXPECT_FALSE(hotkey_.registered);  // the next press reaches the active program
    EXPECT_TRUE(buttonEnabled_);
    EXPECT_EQ(captures_, 1);

    // A press after firing requests no second capture and prompts nothing.
    hotkey_.Press();
    EXPECT_EQ(captures_, 1);
    EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(HotkeyArmingTest, RefusedKeyIsReportedAndTheProgramMinimisedAllTheSame) {
    // A refused registration still minimises the program and disables the button, leaving it
    // minimised with no hotkey.
    hotkey_.refuse = true;
    arming_.Arm();
    EXPECT_EQ(arming_.Current(), State::ArmingFailed);
    EXPECT_FALSE(arming_.HotKeyArmed());
    EXPECT_EQ(prompts_.messages, (std::vector<std::string>{kAssignError}));
    EXPECT_FALSE(buttonEnabled_);
    EXPECT_EQ(minimised_, 1);

    // Armed again from the tray once the key is free: the button stays disabled until F11.
    hotkey_.refuse = false;
    arming_.Arm();
    EXPECT_EQ(arming_.Current(), State::Armed);
    EXPECT_FALSE(buttonEnabled_);
    hotkey_.Press();
    EXPECT_TRUE(buttonEnabled_);
    EXPECT_EQ(captures_, 1);
}

TEST_F(HotkeyArmingTest, ArmingWhileArmedKeepsTheOneRegistration) {
    arming_.Arm();
    // Arming again minimises again but does not register the key a second time.
    arming_.Arm();
    EXPECT_EQ(hotkey_.registrations, 1);
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_EQ(arming_.Current(), State::Armed);
    EXPECT_EQ(minimised_, 2);
    hotkey_.Press();
    EXPECT_FALSE(hotkey_.registered);
    EXPECT_EQ(captures_, 1);
}

TEST_F(HotkeyArmingTest, RefusedReleaseIsReportedAndTheCaptureGoesAhead) {
    arming_.Arm();
    // The release fails after the key fires, yet the capture is still requested and the key counts
    // as armed.
    hotkey_.refuseRelease = true;
    hotkey_.Press();
    EXPECT_EQ(prompts_.messages, (std::vector<std::string>{kReleaseError}));
    EXPECT_TRUE(arming_.HotKeyArmed());
    EXPECT_EQ(captures_, 1);
}

}  // namespace
}  // namespace quill
