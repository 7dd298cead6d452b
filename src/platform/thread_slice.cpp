/*
 * Sets and reads the calling thread's scheduler slice through raw sched_setattr and sched_getattr
 * system calls, with the kernel's struct laid out by hand.
 */
#include "platform/thread_slice.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quill {

namespace {

// The kernel's struct sched_attr (glibc 2.36 declares neither it nor its calls).
struct SchedAttr {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
};

}  // namespace

void SetSliceOfThisThread(uint64_t nanoseconds) {
    // The thread's current nice value is read and passed back, so that setting the slice does not
    // also reset nice to 0.
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    // The slice travels in the runtime field; the policy stays SCHED_OTHER and the flags stay 0.
    SchedAttr attributes{sizeof(SchedAttr), SCHED_OTHER, 0, nice, 0, nanoseconds, 0, 0};
    ::syscall(SYS_sched_setattr, 0, &attributes, 0);
}

uint64_t SliceOfThisThread() {
    SchedAttr attributes{};
    // Pid 0 means the calling thread; a failed call reads as 0, the same as the usual slice.
    if (::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0) {
        return 0;
    }
    return attributes.runtime;
}

}  // namespace quill
