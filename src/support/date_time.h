#pragma once

namespace quill {

// A moment in local time, broken down.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const LocalDateTime&) const = default;
};

// The current local date and time.
LocalDateTime NowLocal();

}  // namespace quill
