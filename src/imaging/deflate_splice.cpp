#include "imaging/deflate_splice.h"

#include <zlib.h>

#include <array>
#include <limits>

#include "support/errors.h"

namespace quill::detail {

namespace {

struct BitPosition {
    size_t byte = 0;  // the byte holding the bit
    int bit = 0;      // 0 is the least significant
};

// Walks the blocks of a raw deflate stream with zlib's inflate, stopping at each block
// boundary, and gives where the final block's BFINAL bit sits and how many bits the whole
// stream uses (libdeflate pads its last byte, so the byte count alone does not tell).
struct StreamLayout {
    BitPosition finalFlag;
    size_t bitLength = 0;
};

StreamLayout ScanBlocks(const std::vector<uint8_t>& stream) {
    if (stream.empty() || stream.size() > std::numeric_limits<uInt>::max()) {
        throw QuillError("PNG error: bad deflate stream");
    }
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        throw QuillError("PNG error: out of memory");
    }
    std::array<Bytef, 1 << 16> sink{};
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    StreamLayout layout;  // the first block's header starts at bit 0
    bool inFinal = (stream[0] & 1) != 0;
    for (;;) {
        z.next_out = sink.data();
        z.avail_out = static_cast<uInt>(sink.size());
        const int ret = inflate(&z, Z_BLOCK);
        if (ret != Z_OK && ret != Z_BUF_ERROR) {
            inflateEnd(&z);
            throw QuillError("PNG error: bad deflate stream");
        }
        const bool atBoundary = (z.data_type & 128) != 0;
        if (!atBoundary) {
            if (z.avail_in == 0 && z.avail_out != 0) {  // ran out of input inside a block
                inflateEnd(&z);
                throw QuillError("PNG error: bad deflate stream");
            }
            continue;
        }
        const auto used = static_cast<size_t>(z.next_in - stream.data());
        const auto unusedBits = static_cast<size_t>(z.data_type & 7);
        const size_t bitAt = used * 8 - unusedBits;  // the next block's header, or the end
        if (inFinal) {
            layout.bitLength = bitAt;
            break;
        }
        if (bitAt >= stream.size() * 8) {
            inflateEnd(&z);
            throw QuillError("PNG error: bad deflate stream");
        }
        layout.finalFlag = {bitAt / 8, static_cast<int>(bitAt % 8)};
        inFinal = ((stream[bitAt / 8] >> (bitAt % 8)) & 1) != 0;
    }
    inflateEnd(&z);
    return layout;
}

}  // namespace

void MakeDeflateNonFinal(std::vector<uint8_t>& stream) {
    const StreamLayout layout = ScanBlocks(stream);
    stream[layout.finalFlag.byte] &= static_cast<uint8_t>(~(1u << layout.finalFlag.bit));
    stream.resize((layout.bitLength + 7) / 8);
    const size_t spare = layout.bitLength % 8;
    if (spare == 0) {
        return;
    }
    // Clear the padding, then an empty stored block: header bits 000 (not final, stored),
    // padding to the byte boundary, LEN = 0 and NLEN = 0xFFFF.
    stream.back() &= static_cast<uint8_t>((1u << spare) - 1);
    if (spare + 3 > 8) {
        stream.push_back(0);
    }
    stream.insert(stream.end(), {0x00, 0x00, 0xFF, 0xFF});
}

}  // namespace quill::detail
