#include "imagehost/generated_names.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace quill::imagehost {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr size_t kIdLength = 32;

}  // namespace

std::string RandomHex32() {
    std::random_device device;
    std::string out;
    out.reserve(kIdLength);
    while (out.size() < kIdLength) {
        const uint32_t v = device();
        for (int j = 0; j < 4; ++j) {
            out += kHexDigits[(v >> (j * 8)) & 15];
        }
    }
    return out;
}

std::string PictureObjectName(const std::string& id, const PictureKind& kind) {
    return id + kind.extension;
}

bool IsPictureObjectName(std::string_view name) {
    if (name.size() <= kIdLength) {
        return false;
    }
    const std::string_view id = name.substr(0, kIdLength);
    if (!std::all_of(id.begin(), id.end(),
                     [](char c) { return kHexDigits.find(c) != std::string_view::npos; })) {
        return false;
    }
    const std::string_view extension = name.substr(kIdLength);
    const auto kinds = PictureKinds();
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](const PictureKind& kind) { return extension == kind.extension; });
}

}  // namespace quill::imagehost
