#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/bitmap.h"

namespace quill::detail {

// Below this many bytes of filtered scanlines a picture is compressed in one piece: the
// threads and the seams would cost more than they save.
inline constexpr size_t kMinBytesPerPart = size_t{256} << 10;

// How many pieces the encoder cuts a picture into: one per core for large pictures.
int DeflatePartsFor(const Bitmap& picture);

// The picture's filtered scanlines (each led by its filter byte, the filter chosen per row)
// as one zlib stream. The rows are cut into `parts` runs (at most one per row) which are
// filtered and compressed on threads of their own, then spliced into a single stream; the
// seams only lose the back-references across them. Each run is coded by what it holds:
// noise-like data (photos) with zlib's Huffman-only mode, runs of drawn content with
// libdeflate at a lower level, the rest with libdeflate at `level`.
std::vector<uint8_t> CompressScanlines(const Bitmap& picture, int level, int parts);

// The same stream, or nothing once the compressed pieces together pass `stopAbove` bytes:
// the pieces stop as soon as that is known (noise-like ones within about a megabyte of
// input, the others before they start), and a stream that stays within is the same.
std::optional<std::vector<uint8_t>> CompressScanlinesWithin(const Bitmap& picture, int level,
                                                            int parts, size_t stopAbove);

}  // namespace quill::detail
