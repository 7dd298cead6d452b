#pragma once

#include <algorithm>
#include <string>

#include "annotate/canvas.h"

namespace quill::testing {

// Every character (UTF-8 code point) half the font size wide, every line the font size high.
class FixedWidthMetrics : public TextMetrics {
public:
    Size Measure(const std::string& text, int fontSize) const override {
        int lines = 1;
        int longest = 0;
        int current = 0;
        for (const char c : text) {
            if (c == '\n') {
                ++lines;
                current = 0;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                longest = std::max(longest, ++current);
            }
        }
        return {longest * fontSize / 2, lines * fontSize};
    }
};

}  // namespace quill::testing
