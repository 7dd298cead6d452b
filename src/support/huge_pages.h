#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace quill {

// Picture-sized buffers are faulted in 2 MiB at a time where the kernel allows it: touched
// for the first time in 4 KiB pages, a 25 MB buffer takes over 6000 page faults, and on a
// virtual machine each fault can cost more than the bytes it brings.

inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// Advises the kernel to back the whole 2 MiB pages within [data, data + size) with huge
// pages when they are first touched. Only advice: nothing changes where the kernel does not
// allow it, and buffers below one huge page are left alone.
void PreferHugePages(void* data, size_t size);

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// `size` bytes, not cleared, that a large buffer gets on huge-page boundaries (so that every
// page of it can be huge). Throws std::bad_alloc.
std::unique_ptr<char[], FreeDeleter> AllocateLarge(size_t size);

}  // namespace quill
