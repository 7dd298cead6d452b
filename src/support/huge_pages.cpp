#include "support/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace quill {

namespace {

constexpr size_t kHugePage = kHugePageBytes;
constexpr size_t kPage = 4096;

}  // namespace

void PreferHugePages(void* data, size_t size) {
    if (size < kHugePage) {
        return;
    }
    // The advice covers whole pages inside the buffer: from its first page boundary on.
    const auto start = reinterpret_cast<uintptr_t>(data);
    const size_t lead = (kPage - start % kPage) % kPage;
    if (size > lead) {
        const size_t length = (size - lead) & ~size_t{kPage - 1};
        // Refused only by kernels without transparent huge pages: the buffer works the same.
        ::madvise(static_cast<char*>(data) + lead, length, MADV_HUGEPAGE);
    }
}

std::unique_ptr<char[], FreeDeleter> AllocateLarge(size_t size) {
    void* p = nullptr;
    if (size < kHugePage) {
        p = std::malloc(size == 0 ? 1 : size);
    } else {
        // Rounded up, so the last huge page lies wholly inside the allocation too.
        const size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
        if (::posix_memalign(&p, kHugePage, rounded) != 0) {
            p = nullptr;
        } else {
            PreferHugePages(p, rounded);
        }
    }
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return std::unique_ptr<char[], FreeDeleter>(static_cast<char*>(p));
}

}  // namespace quill
