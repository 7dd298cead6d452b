/*
 * Breaks the wall clock down in the local time zone, undoing tm's offset year and zero-based
 * month; microseconds are truncated, so 999999 gives 999 ms.
 */
#include "support/date_time.h"

#include <sys/time.h>

#include <ctime>

namespace quill {

LocalDateTime NowLocal() {
    timeval now{};
    ::gettimeofday(&now, nullptr);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_usec / 1000)};
}

}  // namespace quill
