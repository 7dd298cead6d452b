#include "support/huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace quill {
namespace {

// Every size gets its bytes; a large buffer starts on a huge page, so that all of it can be
// backed by huge pages, and advice on any buffer leaves its bytes as they were.
TEST(HugePages, LargeBuffersStartOnAHugePageAndKeepTheirBytes) {
    for (const size_t size : {size_t{0}, size_t{100}, kHugePageBytes - 1, kHugePageBytes,
                              kHugePageBytes + 1, size_t{25} << 20}) {
        const std::unique_ptr<char[], FreeDeleter> buffer = AllocateLarge(size);
        ASSERT_NE(buffer, nullptr) << size;
        if (size >= kHugePageBytes) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.get()) % kHugePageBytes, 0u) << size;
        }
        if (size == 0) {
            continue;
        }
        std::memset(buffer.get(), 0x5a, size);
        PreferHugePages(buffer.get() + 1, size - 1);  // not on a page boundary: rounded inwards
        EXPECT_EQ(buffer[0], 0x5a) << size;
        EXPECT_EQ(buffer[size / 2], 0x5a) << size;
        EXPECT_EQ(buffer[size - 1], 0x5a) << size;
    }
}

}  // namespace
}  // namespace quill
