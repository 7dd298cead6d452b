#pragma once

#include <cstdint>
#include <optional>

#include "support/geometry.h"

namespace quill {

enum class PointerEventKind { Press, Move, Release };

// The exact desktop position (native pixels, as the screen's layout) of a pointer event
// that the toolkit delivered, found by the event's kind and timestamp. Toolkits that scale
// their coordinates round positions, so at a scale factor of 1.5 a logical position stands
// for two native pixels; this tells which one.
class PointerEvents {
public:
    virtual ~PointerEvents() = default;
    // Nothing when the event was not seen.
    virtual std::optional<Point> PositionOf(PointerEventKind kind, uint64_t timestamp) const = 0;
};

// For a session whose events tell no exact positions: no event is ever seen, so the
// toolkit's own positions stand.
class NoPointerEvents : public PointerEvents {
public:
    std::optional<Point> PositionOf(PointerEventKind, uint64_t) const override {
        return std::nullopt;
    }
};

}  // namespace quill
