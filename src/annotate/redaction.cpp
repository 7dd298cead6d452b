#include "annotate/redaction.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "annotate/annotation_geometry.h"

namespace quill {

namespace {

using Shape = Annotation::Shape;
using Sums = std::array<uint64_t, 4>;

// A cover at work on the bitmap: picture coordinates in, bitmap bytes out.
struct Target {
    Bitmap& pixels;
    Point origin;

    uint8_t* At(int x, int y) const {
        return pixels.Row(y - origin.y) +
               static_cast<size_t>(x - origin.x) * static_cast<size_t>(pixels.channels);
    }
    int Channels() const { return pixels.channels; }
};

// `colour` on every pixel of `area`, opaque.
void FillArea(const Target& target, const Rect& area, const std::array<uint8_t, 4>& colour) {
    const int channels = target.Channels();
    std::vector<uint8_t> row(static_cast<size_t>(area.width) * static_cast<size_t>(channels));
    for (size_t i = 0; i < row.size(); ++i) {
        row[i] = colour[i % static_cast<size_t>(channels)];
    }
    for (int y = area.y; y < area.Bottom(); ++y) {
        std::memcpy(target.At(area.x, y), row.data(), row.size());
    }
}

std::array<uint8_t, 4> Opaque(Rgba c) {
    return {c.r, c.g, c.b, 255};
}

// Brush: every pixel whose centre lies within half the width of the path.
void RedactStroke(const Target& target, const Rect& within, const Annotation& item) {
    const std::array<uint8_t, 4> colour = Opaque(item.colour);
    const double radius = std::max(item.width, 1) / 2.0;
    const int reach = (std::max(item.width, 1) + 1) / 2 + 1;
    const auto& points = item.points;
    const size_t segments = std::max<size_t>(points.size(), 2) - 1;  // a lone point: a dot
    for (size_t i = 0; i < segments; ++i) {
        const Point a = points[i];
        const Point b = points[std::min(i + 1, points.size() - 1)];
        const Rect box = Intersection(
            Rect::FromEdges(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                            std::max(a.x, b.x) + reach + 1, std::max(a.y, b.y) + reach + 1),
            within);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        for (int y = box.y; y < box.Bottom(); ++y) {
            for (int x = box.x; x < box.Right(); ++x) {
                // Pixel centres and points both sit at +0.5: compare the offsets directly.
                const double px = x - a.x;
                const double py = y - a.y;
                const double t =
                    length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
                const double ex = px - t * dx;
                const double ey = py - t * dy;
                if (ex * ex + ey * ey <= radius * radius) {
                    std::memcpy(target.At(x, y), colour.data(),
                                static_cast<size_t>(target.Channels()));
                }
            }
        }
    }
}

// One side of the ring around a pixelated region: running sums of its pixels, so any
// stretch of it averages in constant time.
class RingSide {
public:
    // The pixels from `start`, `count` of them, a step of `step` apart; none when outside
    // `within`, or when any of them lies in an area of `unread` (another cover's, whose
    // pixels are still the picture's own).
    RingSide(const Target& target, const Rect& within, const std::vector<Rect>& unread, Point start,
             Point step, int count) {
        if (start.x < within.x || start.y < within.y || start.x >= within.Right() ||
            start.y >= within.Bottom()) {
            return;
        }
        const Rect side{start.x, start.y, step.x != 0 ? count : 1, step.y != 0 ? count : 1};
        if (std::any_of(unread.begin(), unread.end(),
                        [&](const Rect& area) { return !Intersection(area, side).Empty(); })) {
            return;
        }
        sums_.resize(static_cast<size_t>(count) + 1);
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = target.At(start.x + step.x * i, start.y + step.y * i);
            Sums next = sums_[static_cast<size_t>(i)];
            for (int c = 0; c < target.Channels(); ++c) {
                next[static_cast<size_t>(c)] += p[c];
            }
            sums_[static_cast<size_t>(i) + 1] = next;
        }
    }

    bool Present() const { return !sums_.empty(); }

    // The mean of its pixels first .. last - 1, per channel.
    std::array<double, 4> Mean(int first, int last) const {
        std::array<double, 4> mean{};
        const auto& to = sums_[static_cast<size_t>(last)];
        const auto& from = sums_[static_cast<size_t>(first)];
        for (size_t c = 0; c < 4; ++c) {
            mean[c] = static_cast<double>(to[c] - from[c]) / (last - first);
        }
        return mean;
    }

private:
    std::vector<Sums> sums_;
};

// The two facing sides' means blended by where the block sits between them; nothing when
// both are missing.
std::optional<std::array<double, 4>> Across(const RingSide& near, const RingSide& far, int first,
                                            int last, double at) {
    if (!near.Present() && !far.Present()) {
        return std::nullopt;
    }
    if (!far.Present()) {
        return near.Mean(first, last);
    }
    if (!near.Present()) {
        return far.Mean(first, last);
    }
    const auto a = near.Mean(first, last);
    const auto b = far.Mean(first, last);
    std::array<double, 4> mixed{};
    for (size_t c = 0; c < 4; ++c) {
        mixed[c] = a[c] * (1 - at) + b[c] * at;
    }
    return mixed;
}

// A grey set by the region's place and the block's, for a region with no ring to read.
std::array<uint8_t, 4> PatternGrey(const Rect& region, int column, int row) {
    uint32_t h =
        static_cast<uint32_t>(region.x) * 73856093U ^ static_cast<uint32_t>(region.y) * 19349663U ^
        static_cast<uint32_t>(column) * 83492791U ^ static_cast<uint32_t>(row) * 2654435761U;
    h ^= h >> 13;
    const auto grey = static_cast<uint8_t>(104 + h % 48);
    return {grey, grey, grey, 255};
}

std::array<uint8_t, 4> BlockColour(const RingSide& top, const RingSide& bottom,
                                   const RingSide& left, const RingSide& right, const Rect& r,
                                   const Rect& block) {
    const double across = (block.x - r.x + block.width / 2.0) / r.width;
    const double down = (block.y - r.y + block.height / 2.0) / r.height;
    const auto vertical = Across(top, bottom, block.x - r.x, block.Right() - r.x, down);
    const auto horizontal = Across(left, right, block.y - r.y, block.Bottom() - r.y, across);
    if (!vertical && !horizontal) {
        return PatternGrey(r, (block.x - r.x) / std::max(block.width, 1),
                           (block.y - r.y) / std::max(block.height, 1));
    }
    std::array<uint8_t, 4> colour{};
    for (size_t c = 0; c < 4; ++c) {
        double value = 0;
        if (vertical && horizontal) {
            value = ((*vertical)[c] + (*horizontal)[c]) / 2;
        } else {
            value = vertical ? (*vertical)[c] : (*horizontal)[c];
        }
        colour[c] = static_cast<uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
    }
    return colour;
}

// Blocks coloured from the ring just outside `r`: the region's own pixels are never read,
// nor those of `unread`.
void Pixelate(const Target& target, const Rect& within, const std::vector<Rect>& unread,
              const Rect& r, int blockSize) {
    const RingSide top(target, within, unread, {r.x, r.y - 1}, {1, 0}, r.width);
    const RingSide bottom(target, within, unread, {r.x, r.Bottom()}, {1, 0}, r.width);
    const RingSide left(target, within, unread, {r.x - 1, r.y}, {0, 1}, r.height);
    const RingSide right(target, within, unread, {r.Right(), r.y}, {0, 1}, r.height);
    const int channels = target.Channels();
    const int block = std::max(blockSize, 2);
    std::vector<uint8_t> row(static_cast<size_t>(r.width) * static_cast<size_t>(channels));
    for (int y = r.y; y < r.Bottom(); y += block) {
        const int rows = std::min(block, r.Bottom() - y);
        for (int x = r.x; x < r.Right(); x += block) {
            const Rect cell{x, y, std::min(block, r.Right() - x), rows};
            const std::array<uint8_t, 4> colour = BlockColour(top, bottom, left, right, r, cell);
            uint8_t* out =
                row.data() + static_cast<size_t>(x - r.x) * static_cast<size_t>(channels);
            for (int i = 0; i < cell.width * channels; ++i) {
                out[i] = colour[static_cast<size_t>(i % channels)];
            }
        }
        for (int line = y; line < y + rows; ++line) {
            std::memcpy(target.At(r.x, line), row.data(), row.size());
        }
    }
}

// One box-blur pass along rows (`step` {1, 0}) or columns ({0, 1}) of `r`, the edges
// repeated: reads and writes only inside `r`.
void BoxPass(const Target& target, const Rect& r, int radius, Point step) {
    const int channels = target.Channels();
    const auto pixelBytes = static_cast<size_t>(channels);
    const int length = step.x != 0 ? r.width : r.height;
    const int lines = step.x != 0 ? r.height : r.width;
    std::vector<uint8_t> line(static_cast<size_t>(length) * static_cast<size_t>(channels));
    for (int l = 0; l < lines; ++l) {
        const Point first = step.x != 0 ? Point{r.x, r.y + l} : Point{r.x + l, r.y};
        auto at = [&](int i) {
            i = std::clamp(i, 0, length - 1);
            return target.At(first.x + step.x * i, first.y + step.y * i);
        };
        for (int c = 0; c < channels; ++c) {
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) {
                sum += at(i)[c];
            }
            for (int i = 0; i < length; ++i) {
                line[static_cast<size_t>(i) * pixelBytes + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(sum / (2 * radius + 1));
                sum += at(i + radius + 1)[c] - at(i - radius)[c];
            }
        }
        for (int i = 0; i < length; ++i) {
            std::memcpy(at(i), line.data() + static_cast<size_t>(i) * pixelBytes, pixelBytes);
        }
    }
}

void Blur(const Target& target, const Rect& r, int radius) {
    const int reach = std::max(radius, 1);
    for (int pass = 0; pass < 2; ++pass) {  // two box passes come close to a Gaussian
        BoxPass(target, r, reach, {1, 0});
        BoxPass(target, r, reach, {0, 1});
    }
}

void ApplyCover(const Target& target, const Rect& within, const std::vector<Rect>& unread,
                const Annotation& item) {
    const Rect r = Intersection(CoverRegion(item), within);
    if (r.Empty()) {
        return;
    }
    switch (item.shape) {
        case Shape::Redact:
            FillArea(target, r, Opaque(item.colour));
            return;
        case Shape::RedactBrush:
            RedactStroke(target, within, item);
            return;
        case Shape::Pixelate:
            Pixelate(target, within, unread, r, item.width);
            return;
        case Shape::Blur:
            Blur(target, r, item.width);
            return;
        default:
            return;
    }
}

}  // namespace

bool IsCover(Annotation::Shape shape) {
    return IsCoverRectangle(shape) || shape == Shape::RedactBrush;
}

bool IsCoverRectangle(Annotation::Shape shape) {
    return shape == Shape::Redact || shape == Shape::Pixelate || shape == Shape::Blur;
}

Rect CoverRegion(const Annotation& item) {
    if (IsCoverRectangle(item.shape) && item.points.size() == 2) {
        return RectBetween(item.points[0], item.points[1]);
    }
    if (item.shape == Shape::RedactBrush && !item.points.empty()) {
        Rect box = Rect::FromEdges(item.points[0].x, item.points[0].y, item.points[0].x + 1,
                                   item.points[0].y + 1);
        for (const Point& p : item.points) {
            box = Bounds(box, Rect{p.x, p.y, 1, 1});
        }
        return Inflated(box, (std::max(item.width, 1) + 1) / 2 + 1);
    }
    return {};
}

void ApplyCovers(Bitmap& pixels, Point origin, const Rect& within,
                 const std::vector<Annotation>& items) {
    const Target target{pixels, origin};
    // Redactions first: they read nothing, and under them the others read only their colour.
    const auto redacts = [](const Annotation& item) {
        return item.shape == Shape::Redact || item.shape == Shape::RedactBrush;
    };
    for (const Annotation& item : items) {
        if (redacts(item)) {
            ApplyCover(target, within, {}, item);
        }
    }
    // Then pixelations and blurs in order. A pixelation does not read a ring side that
    // reaches into a blur (made from the pixels it covers) or into a pixelation still to
    // come (the picture's own pixels until then).
    std::vector<Rect> blurs;
    std::vector<Rect> pixelationsToCome;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->shape == Shape::Blur) {
            blurs.push_back(CoverRegion(*it));
        } else if (it->shape == Shape::Pixelate) {
            pixelationsToCome.push_back(CoverRegion(*it));  // the last first: taken from the back
        }
    }
    std::vector<Rect> unread;
    for (const Annotation& item : items) {
        if (item.shape == Shape::Pixelate) {
            pixelationsToCome.pop_back();
            unread = blurs;
            unread.insert(unread.end(), pixelationsToCome.begin(), pixelationsToCome.end());
            ApplyCover(target, within, unread, item);
        } else if (item.shape == Shape::Blur) {
            ApplyCover(target, within, {}, item);
        }
    }
}

}  // namespace quill
