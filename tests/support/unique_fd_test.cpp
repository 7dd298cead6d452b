/*
 * Checks that UniqueFd owns a descriptor: it closes what it holds when destroyed, reset or
 * assigned over, hands the descriptor out still open on release, and leaves a moved-from owner
 * invalid. The descriptors are opened on /dev/null, and IsOpen asks fcntl whether a number is
 * still in use.
 */
#include "support/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

namespace quill {
namespace {

bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(UniqueFd, ClosesWhatItOwnsWhenItGoes) {
    int fd = -1;
    {
        const UniqueFd owner(OpenNull());
        fd = owner.get();
        ASSERT_TRUE(owner.valid());
        EXPECT_TRUE(IsOpen(fd));
    }
    // The number could be reused by a later open, so this check holds only because nothing is
    // opened in between.
    EXPECT_FALSE(IsOpen(fd));
    EXPECT_FALSE(UniqueFd().valid());
    EXPECT_FALSE(UniqueFd(-1).valid());
}

TEST(UniqueFd, ReleaseGivesItUpOpen) {
    UniqueFd owner(OpenNull());
    const int fd = owner.release();
    EXPECT_FALSE(owner.valid());
    EXPECT_TRUE(IsOpen(fd));
    EXPECT_EQ(::close(fd), 0);
}

TEST(UniqueFd, ResetAndMoveCloseTheOldOneOnly) {
    UniqueFd a(OpenNull());
    const int first = a.get();
    const int second = OpenNull();
    a.reset(second);
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));

    UniqueFd b(std::move(a));
    EXPECT_FALSE(a.valid());  // NOLINT(bugprone-use-after-move): moved from on purpose
    EXPECT_EQ(b.get(), second);

    UniqueFd c(OpenNull());
    const int third = c.get();
    c = std::move(b);
    EXPECT_FALSE(IsOpen(third));
    EXPECT_EQ(c.get(), second);
    c.reset();
    EXPECT_FALSE(IsOpen(second));
}

}  // namespace
}  // namespace quill
