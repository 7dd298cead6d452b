#include "capture/window_title.h"

#include "support/text_codec.h"

namespace quill {

std::string CutWindowTitle(std::string_view title) {
    std::u16string units = Utf8ToUtf16(title);
    if (units.size() <= kMaxWindowTitle) {
        return std::string(title);
    }
    units.resize(kMaxWindowTitle);
    const char16_t last = units.back();
    if (last >= 0xd800 && last <= 0xdbff) {
        units.pop_back();  // the first half of a character beyond the basic plane
    }
    return Utf16ToUtf8(units);
}

}  // namespace quill
