/*
 * Tests that TaskbarMirror passes modes and progress values on to a fake taskbar port, which
 * records each call in its states and progress vectors. The mirror remembers the last mode it set.
 * A repeated mode is therefore sent once, and a clear is sent only after some mode was set. Send
 * progress reaches the bar only outside the indeterminate mode. With a null port every call does
 * nothing and the remembered mode stays NoProgress.
 */
#include "platform/taskbar_mirror.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

using State = TaskbarState;
using Progress = std::vector<std::pair<uint64_t, uint64_t>>;

TEST(TaskbarMirrorTest, ModeIsSetOnlyWhenItChangesAndDisableOnlyAfterAMode) {
    fake::FakeTaskbarProgress taskbar;
    TaskbarMirror mirror(&taskbar);
    mirror.DisableTaskbarProgress();
    EXPECT_TRUE(taskbar.states.empty()) << "nothing set yet: nothing to clear";
    mirror.SetTaskbarMode(State::Error);
    // The second identical mode is not forwarded, so the fake records one Error.
    mirror.SetTaskbarMode(State::Error);
    EXPECT_EQ(taskbar.states, std::vector<State>{State::Error});
    EXPECT_EQ(mirror.LastTaskbarstatus(), State::Error);
    mirror.DisableTaskbarProgress();
    // The repeated clear is dropped as well, which leaves exactly two recorded states.
    mirror.DisableTaskbarProgress();
    EXPECT_EQ(taskbar.states, (std::vector<State>{State::Error, State::NoProgress}));
    EXPECT_EQ(mirror.LastTaskbarstatus(), State::NoProgress);
}

TEST(TaskbarMirrorTest, UploadSequenceShowsProgressThenErrorThenClears) {
    fake::FakeTaskbarProgress taskbar;
    TaskbarMirror mirror(&taskbar);
    // A successful upload in three chunks: the values follow the bar, the state stays.
    mirror.DisableTaskbarProgress();
    // Each chunk reports its position against a total of 400. The last position equals the total,
    // so the bar ends full.
    for (uint64_t position : {100u, 250u, 400u}) {
        mirror.ShowSendProgress(position, 400);
    }
    mirror.DisableTaskbarProgress();
    EXPECT_EQ(taskbar.progress, (Progress{{100, 400}, {250, 400}, {400, 400}}));
    EXPECT_TRUE(taskbar.states.empty()) << "the completed bar stays after success";
    // A failed request: full red bar, removed by the dispatcher afterwards.
    mirror.SetTaskbarProgress(100, 100);
    mirror.SetTaskbarMode(State::Error);
    mirror.DisableTaskbarProgress();
    EXPECT_EQ(taskbar.states, (std::vector<State>{State::Error, State::NoProgress}));
}

TEST(TaskbarMirrorTest, IndeterminateStateIsNotOverwrittenBySendProgress) {
    fake::FakeTaskbarProgress taskbar;
    TaskbarMirror mirror(&taskbar);
    mirror.SetTaskbarMode(State::Indeterminate);
    // While the mode is Indeterminate, the send progress is not passed on, so the fake records no
    // values.
    mirror.ShowSendProgress(10, 20);
    EXPECT_TRUE(taskbar.progress.empty());
}

TEST(TaskbarMirrorTest, WithoutTaskbarEverythingDoesNothing) {
    TaskbarMirror mirror(nullptr);
    EXPECT_FALSE(mirror.TaskbarAvailable());
    mirror.SetTaskbarProgress(1, 2);
    mirror.SetTaskbarMode(State::Error);
    mirror.ShowSendProgress(1, 2);
    mirror.DisableTaskbarProgress();
    EXPECT_EQ(mirror.LastTaskbarstatus(), State::NoProgress);
}

}  // namespace
}  // namespace quill
