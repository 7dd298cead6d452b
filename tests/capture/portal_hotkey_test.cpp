// Runs on a private session bus (the test programs are started by dbus-run-session): the
// one-shot hot-key of a Wayland session, through a fake GlobalShortcuts portal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>

#include "capture/hotkey_arming.h"
#include "fakes/fake_portal.h"
#include "platform/fake/fake_ports.h"
#include "platform/portal/portal_global_shortcut.h"

namespace quill {
namespace {

using namespace std::chrono_literals;
using State = HotkeyArming::State;

class PortalHotkeyTest : public ::testing::Test {
protected:
    // Lets the bus deliver until `count` captures were asked for.
    bool CapturesReach(int count) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (captures_ < count && std::chrono::steady_clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return captures_ == count;
    }

    // Whatever the portal sent before now has reached its receivers: its reply to a call
    // comes after its earlier signals, which then wait as events of this thread.
    static void DeliverSentSignals() {
        PortalGlobalShortcut::Offered(QDBusConnection::sessionBus());
        QApplication::processEvents();
    }

    testing::FakePortal fake_{true};
    fake::FakePrompts prompts_;
    PortalGlobalShortcut shortcut_{QDBusConnection::sessionBus(), 2s};
    int captures_ = 0;
    HotkeyArming arming_{shortcut_, prompts_,
                         HotkeyArming::Effects{
                             .minimiseProgram = [] {},
                             .enableButton = [](bool) {},
                             .requestCapture = [this] { ++captures_; },
                         }};
};

TEST_F(PortalHotkeyTest, BoundOnceAndActedOnOnlyWhileArmed) {
    ASSERT_TRUE(fake_.Registered());
    arming_.Arm();
    EXPECT_EQ(arming_.Current(), State::Armed);
    EXPECT_EQ(fake_.ShortcutCalls(), (std::vector<QString>{"CreateSession", "BindShortcuts"}));
    const std::vector<testing::FakePortal::Shortcut> bound = fake_.BoundShortcuts();
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].first, "capture-active-window");
    EXPECT_EQ(bound[0].second.value("description").toString(), "Capture active window");
    EXPECT_EQ(bound[0].second.value("preferred_trigger").toString(), "F11");

    fake_.Activate("capture-active-window");
    ASSERT_TRUE(CapturesReach(1));
    EXPECT_EQ(arming_.Current(), State::Fired);

    // Not armed: these activations go nowhere. Signals from one sender arrive in order, so
    // the activation after the new arming shows whether they were counted.
    fake_.Activate("capture-active-window");
    fake_.Activate("another-shortcut");
    DeliverSentSignals();
    EXPECT_EQ(captures_, 1);
    arming_.Arm();
    fake_.Activate("another-shortcut");
    fake_.Activate("capture-active-window");
    EXPECT_TRUE(CapturesReach(2));
    DeliverSentSignals();
    EXPECT_EQ(captures_, 2);
    EXPECT_EQ(fake_.ShortcutCalls().size(), 2u) << "bound once for the session";
    EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(PortalHotkeyTest, DeclinedBindingIsAnArmingError) {
    ASSERT_TRUE(fake_.Registered());
    fake_.AnswerBindWith(1);
    arming_.Arm();
    EXPECT_EQ(arming_.Current(), State::ArmingFailed);
    EXPECT_EQ(prompts_.messages,
              (std::vector<std::string>{"Global Hot-Key Error: couldn't assign F11"}));
}

TEST(PortalHotkeyOfferTest, OfferedOnlyWhereThePortalHasGlobalShortcuts) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    EXPECT_FALSE(PortalGlobalShortcut::Offered(bus)) << "no portal at all";
    {
        testing::FakePortal screenshotsOnly(false);
        ASSERT_TRUE(screenshotsOnly.Registered());
        EXPECT_FALSE(PortalGlobalShortcut::Offered(bus));
    }
    testing::FakePortal withShortcuts(true);
    ASSERT_TRUE(withShortcuts.Registered());
    EXPECT_TRUE(PortalGlobalShortcut::Offered(bus));
}

}  // namespace
}  // namespace quill
