#pragma once

#include <cstdint>

namespace quill {

// The calling thread's scheduler slice (Linux), in nanoseconds: a thread that runs in short
// bursts and asks for a short slice gets an early deadline, so the scheduler runs it soon
// after it wakes. 0 asks for the kernel's usual slice. Kernels without slices ignore the
// request and read back 0. The thread's nice value stays as it is.
void SetSliceOfThisThread(uint64_t nanoseconds);
uint64_t SliceOfThisThread();

}  // namespace quill
