#include "imaging/png_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "imaging/deflate_splice.h"
#include "imaging/png_filter.h"
#include "support/errors.h"
#include "support/huge_pages.h"

namespace quill::detail {

namespace {

// Every piece but the last is also walked once more to find its final block, which takes
// about this fraction of its compression time; the last piece gets that much more rows.
constexpr double kSpliceCost = 0.2;

// Filtered rows whose bytes carry at least this many bits each are noise-like (photos):
// they compress smaller and several times faster without back-references.
constexpr double kNoiseBitsPerByte = 4.0;

// Pieces whose rows are nearly all drawn content (user interfaces, text) are compressed at
// this lower level: their unfiltered rows repeat so much that it still comes out well below
// zlib's default level, in far less time.
constexpr int kDrawnLevel = 4;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Noise-like data is fed to zlib this much at a time, so a piece can stop between steps.
constexpr size_t kHuffmanStep = size_t{1} << 20;

struct Part {
    int firstRow = 0;
    int endRow = 0;
    std::vector<uint8_t> deflated;  // raw deflate, ready to be followed by the next part
    uint32_t adler = 1;
    std::exception_ptr error;
};

// The compressed bytes of all pieces of one picture so far, against the most it may take.
class Budget {
public:
    explicit Budget(size_t limit) : limit_(limit) {}
    // Counts `bytes` more; false once the total is past the limit.
    bool Spend(size_t bytes) {
        return used_.fetch_add(bytes, std::memory_order_relaxed) + bytes <= limit_;
    }
    bool Exceeded() const { return used_.load(std::memory_order_relaxed) > limit_; }

private:
    const size_t limit_;
    std::atomic<size_t> used_{0};
};

std::vector<Part> CutRows(int height, int parts) {
    parts = std::clamp(parts, 1, std::max(1, height));
    const double total = parts + kSpliceCost;
    std::vector<Part> out(static_cast<size_t>(parts));
    int row = 0;
    for (int k = 0; k < parts; ++k) {
        const int end =
            k + 1 == parts ? height : std::max(row + 1, static_cast<int>(height * (k + 1) / total));
        out[static_cast<size_t>(k)].firstRow = row;
        out[static_cast<size_t>(k)].endRow = std::min(end, height - (parts - k - 1));
        row = out[static_cast<size_t>(k)].endRow;
    }
    return out;
}

// Filters the rows and gives how many of them are drawn content, left unfiltered.
int FilterRows(const Bitmap& picture, int firstRow, int endRow, uint8_t* out) {
    const size_t n = picture.Stride();
    const auto bpp = static_cast<size_t>(picture.channels);
    const std::vector<uint8_t> zeros(firstRow == 0 ? n : 0, 0);
    const FilterRowFn filterRow = FastestFilterRow();
    int drawn = 0;
    for (int y = firstRow; y < endRow; ++y) {
        const uint8_t* prev = y == 0 ? zeros.data() : picture.Row(y - 1);
        if (RowRepeatsItself(picture.Row(y), prev, n, bpp)) {
            out[0] = 0;
            std::memcpy(out + 1, picture.Row(y), n);
            ++drawn;
        } else {
            filterRow(picture.Row(y), prev, n, bpp, out);
        }
        out += n + 1;
    }
    return drawn;
}

// How often each byte value occurs in the filtered rows of a piece so far.
class ByteCounts {
public:
    void Add(const uint8_t* data, size_t size) {
        std::array<std::array<uint32_t, 256>, 4> counts{};  // four tables break the store chains
        size_t i = 0;
        for (; i + 4 <= size; i += 4) {
            ++counts[0][data[i]];
            ++counts[1][data[i + 1]];
            ++counts[2][data[i + 2]];
            ++counts[3][data[i + 3]];
        }
        for (; i < size; ++i) {
            ++counts[0][data[i]];
        }
        for (size_t v = 0; v < 256; ++v) {
            total_[v] += uint64_t{counts[0][v]} + counts[1][v] + counts[2][v] + counts[3][v];
        }
        size_ += size;
    }

    // Bits per byte an order-0 coder would spend on the data: near 8 for noise, near 0 for
    // flat areas.
    double Entropy() const {
        double bits = 0.0;
        for (const uint64_t c : total_) {
            if (c > 0) {
                bits += static_cast<double>(c) *
                        std::log2(static_cast<double>(size_) / static_cast<double>(c));
            }
        }
        return bits / static_cast<double>(size_);
    }

    // True when the entropy is sure to end at `bits` or above whatever the `remaining` bytes
    // hold. Entropy is concave in the counts, so it ends lowest when they all take one value.
    bool EntropySureToReach(double bits, uint64_t remaining) const {
        const auto xlog = [](double x) { return x > 0 ? x * std::log2(x) : 0.0; };
        const auto n = static_cast<double>(size_ + remaining);
        double sum = 0.0;
        for (const uint64_t c : total_) {
            sum += xlog(static_cast<double>(c));
        }
        double lowest = std::numeric_limits<double>::infinity();
        for (const uint64_t c : total_) {
            const double withRest =
                sum - xlog(static_cast<double>(c)) + xlog(static_cast<double>(c + remaining));
            lowest = std::min(lowest, std::log2(n) - withRest / n);
        }
        // The margin keeps rounding from ever deciding otherwise than Entropy() at the end.
        return lowest >= bits + 1e-3;
    }

private:
    std::array<uint64_t, 256> total_{};
    uint64_t size_ = 0;
};

// zlib's Huffman-only coding: on noise-like data (photos) back-references almost never pay,
// and libdeflate's match finder spends time on short matches that cost more than the
// literals they replace. Fed a piece in one or several calls, in steps (zlib's output does
// not depend on them); the piece ends with a sync flush (byte-aligned, not final) unless it
// is the picture's last. Stops once `budget` is exceeded.
class HuffmanCoder {
public:
    explicit HuffmanCoder(Budget& budget) : budget_(budget) {
        if (deflateInit2(&z_, 6, Z_DEFLATED, -15, 8, Z_HUFFMAN_ONLY) != Z_OK) {
            throw QuillError("PNG error: out of memory");
        }
    }
    ~HuffmanCoder() { deflateEnd(&z_); }
    HuffmanCoder(const HuffmanCoder&) = delete;
    HuffmanCoder& operator=(const HuffmanCoder&) = delete;

    // Codes `size` more bytes, the piece's final ones when `end`; false once the budget is
    // exceeded (the piece is then given up).
    bool Feed(const uint8_t* data, size_t size, bool end, bool last) {
        z_.next_in = const_cast<Bytef*>(data);
        do {
            const size_t step = std::min(size, kHuffmanStep);
            z_.avail_in = static_cast<uInt>(step);
            size -= step;
            const int flush = size > 0 || !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
            const uLong before = z_.total_out;
            do {  // until zlib has room to spare: then it has taken the step and flushed
                // Grown as the output comes, so a piece that stops early touches little memory.
                out_.resize(std::max<size_t>(out_.size(), z_.total_out + step / 2 + 4096));
                z_.next_out = out_.data() + z_.total_out;
                z_.avail_out = static_cast<uInt>(out_.size() - z_.total_out);
                ret_ = deflate(&z_, flush);
                if (ret_ == Z_BUF_ERROR) {  // the last call filled the buffer exactly: no fault
                    ret_ = Z_OK;
                }
            } while (ret_ == Z_OK && z_.avail_out == 0);
            if (!budget_.Spend(z_.total_out - before)) {
                return false;
            }
        } while (ret_ == Z_OK && size > 0);
        if (ret_ != (end && last ? Z_STREAM_END : Z_OK)) {
            throw QuillError("PNG error: compression failed");
        }
        return true;
    }

    // The piece's code, after its final bytes were fed.
    std::vector<uint8_t> Take() {
        out_.resize(z_.total_out);
        return std::move(out_);
    }

private:
    z_stream z_{};
    Budget& budget_;
    std::vector<uint8_t> out_;
    int ret_ = Z_OK;
};

std::vector<uint8_t> LibdeflatePiece(const uint8_t* data, size_t size, int level, bool last) {
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(level));
    if (!compressor) {
        throw QuillError("PNG error: out of memory");
    }
    // The bound is about the input's size, and the output mostly far smaller: the room is
    // left uncleared (a zeroed vector would touch every page of it) and only the output kept.
    const size_t room = libdeflate_deflate_compress_bound(compressor.get(), size) + 8;
    const std::unique_ptr<char[], FreeDeleter> buffer = AllocateLarge(room);
    auto* const begin = reinterpret_cast<uint8_t*>(buffer.get());
    const size_t packed = libdeflate_deflate_compress(compressor.get(), data, size, begin, room);
    if (packed == 0) {
        throw QuillError("PNG error: compression failed");
    }
    std::vector<uint8_t> out(begin, begin + packed);
    if (!last) {
        MakeDeflateNonFinal(out);
    }
    return out;
}

// Leaves `part.deflated` empty when the budget ran out before or while it was compressed.
// The rows are filtered a step at a time: once the counts so far prove the piece noise-like,
// the filtered rows go to zlib as they come, so a piece over the budget is given up after
// about a step of code instead of after all its rows are filtered.
void CompressPart(const Bitmap& picture, int level, bool last, uint8_t* raw, Part& part,
                  Budget& budget) {
    try {
        const size_t rowBytes = picture.Stride() + 1;
        const size_t size = rowBytes * static_cast<size_t>(part.endRow - part.firstRow);
        const int rowsPerStep = static_cast<int>(std::max<size_t>(1, kHuffmanStep / rowBytes));
        ByteCounts counts;
        std::optional<HuffmanCoder> coder;
        size_t coded = 0;
        int drawn = 0;
        for (int y = part.firstRow; y < part.endRow;) {
            if (budget.Exceeded()) {
                return;
            }
            const int end = std::min(part.endRow, y + rowsPerStep);
            uint8_t* const at = raw + rowBytes * static_cast<size_t>(y - part.firstRow);
            drawn += FilterRows(picture, y, end, at);
            counts.Add(at, rowBytes * static_cast<size_t>(end - y));
            y = end;
            const size_t filtered = rowBytes * static_cast<size_t>(y - part.firstRow);
            if (!coder && counts.EntropySureToReach(kNoiseBitsPerByte, size - filtered)) {
                coder.emplace(budget);
            }
            if (coder) {
                if (!coder->Feed(raw + coded, filtered - coded, y == part.endRow, last)) {
                    return;
                }
                coded = filtered;
            }
        }
        if (!coder && counts.Entropy() >= kNoiseBitsPerByte) {
            coder.emplace(budget);
            if (!coder->Feed(raw, size, true, last)) {
                return;
            }
        }
        part.adler = static_cast<uint32_t>(libdeflate_adler32(1, raw, size));
        if (coder) {
            part.deflated = coder->Take();
        } else if (!budget.Exceeded()) {
            const bool allDrawn = drawn * 10 >= (part.endRow - part.firstRow) * 9;
            part.deflated = LibdeflatePiece(raw, size, allDrawn ? kDrawnLevel : level, last);
            budget.Spend(part.deflated.size());
        }
    } catch (...) {
        part.error = std::current_exception();
    }
}

// CMF (deflate, 32 KiB window) and FLG with the level hint libdeflate itself writes.
void PutZlibHeader(std::vector<uint8_t>& out, int level) {
    const int hint = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    const unsigned cmf = 0x78;
    unsigned flg = static_cast<unsigned>(hint) << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    out.push_back(static_cast<uint8_t>(cmf));
    out.push_back(static_cast<uint8_t>(flg));
}

}  // namespace

int DeflatePartsFor(const Bitmap& picture) {
    const size_t raw = (picture.Stride() + 1) * static_cast<size_t>(picture.height);
    const auto cores = static_cast<size_t>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<int>(
        std::clamp<size_t>(raw / kMinBytesPerPart, 1, std::min<size_t>(cores, 8)));
}

std::vector<uint8_t> CompressScanlines(const Bitmap& picture, int level, int parts) {
    return *CompressScanlinesWithin(picture, level, parts, SIZE_MAX);
}

std::optional<std::vector<uint8_t>> CompressScanlinesWithin(const Bitmap& picture, int level,
                                                            int parts, size_t stopAbove) {
    Budget budget(stopAbove);
    const size_t rowBytes = picture.Stride() + 1;
    // Left uninitialised: every byte is written, and zeroing megabytes first costs real time.
    const std::unique_ptr<char[], FreeDeleter> rawBytes =
        AllocateLarge(rowBytes * static_cast<size_t>(picture.height));
    auto* const raw = reinterpret_cast<uint8_t*>(rawBytes.get());
    std::vector<Part> cut = CutRows(picture.height, parts);
    auto run = [&](size_t k) {
        CompressPart(picture, level, k + 1 == cut.size(),
                     raw + rowBytes * static_cast<size_t>(cut[k].firstRow), cut[k], budget);
    };
    std::vector<std::thread> workers;
    for (size_t k = 1; k < cut.size(); ++k) {
        workers.emplace_back(run, k);
    }
    run(0);
    for (auto& w : workers) {
        w.join();
    }

    size_t total = 6;
    for (const Part& p : cut) {
        if (p.error) {
            std::rethrow_exception(p.error);
        }
        total += p.deflated.size();
    }
    if (budget.Exceeded()) {
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    out.reserve(total);
    PutZlibHeader(out, level);
    uLong adler = cut.front().adler;
    for (size_t k = 0; k < cut.size(); ++k) {
        out.insert(out.end(), cut[k].deflated.begin(), cut[k].deflated.end());
        if (k > 0) {
            const auto rows = static_cast<z_off_t>(cut[k].endRow - cut[k].firstRow);
            adler = adler32_combine(adler, cut[k].adler, rows * static_cast<z_off_t>(rowBytes));
        }
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(adler >> shift));
    }
    return out;
}

}  // namespace quill::detail
