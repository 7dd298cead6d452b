#include "imaging/png_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>

#include "imaging/deflate_splice.h"
#include "imaging/png_filter.h"
#include "support/errors.h"

namespace quill::detail {

namespace {

// Every piece but the last is also walked once more to find its final block, which takes
// about this fraction of its compression time; the last piece gets that much more rows.
constexpr double kSpliceCost = 0.2;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

struct Part {
    int firstRow = 0;
    int endRow = 0;
    std::vector<uint8_t> deflated;  // raw deflate, ready to be followed by the next part
    uint32_t adler = 1;
    std::exception_ptr error;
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

void FilterRows(const Bitmap& picture, int firstRow, int endRow, uint8_t* out) {
    const size_t n = picture.Stride();
    const auto bpp = static_cast<size_t>(picture.channels);
    const std::vector<uint8_t> zeros(firstRow == 0 ? n : 0, 0);
    const FilterRowFn filterRow = FastestFilterRow();
    for (int y = firstRow; y < endRow; ++y) {
        const uint8_t* prev = y == 0 ? zeros.data() : picture.Row(y - 1);
        filterRow(picture.Row(y), prev, n, bpp, out);
        out += n + 1;
    }
}

void CompressPart(const Bitmap& picture, int level, bool last, uint8_t* raw, Part& part) {
    try {
        const size_t size =
            (picture.Stride() + 1) * static_cast<size_t>(part.endRow - part.firstRow);
        FilterRows(picture, part.firstRow, part.endRow, raw);
        part.adler = static_cast<uint32_t>(libdeflate_adler32(1, raw, size));
        std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
            libdeflate_alloc_compressor(level));
        if (!compressor) {
            throw QuillError("PNG error: out of memory");
        }
        part.deflated.resize(libdeflate_deflate_compress_bound(compressor.get(), size) + 8);
        const size_t packed = libdeflate_deflate_compress(
            compressor.get(), raw, size, part.deflated.data(), part.deflated.size());
        if (packed == 0) {
            throw QuillError("PNG error: compression failed");
        }
        part.deflated.resize(packed);
        if (!last) {
            MakeDeflateNonFinal(part.deflated);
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
    const size_t rowBytes = picture.Stride() + 1;
    // Left uninitialised: every byte is written, and zeroing megabytes first costs real time.
    const std::unique_ptr<uint8_t[]> raw(
        new uint8_t[rowBytes * static_cast<size_t>(picture.height)]);
    std::vector<Part> cut = CutRows(picture.height, parts);
    auto run = [&](size_t k) {
        CompressPart(picture, level, k + 1 == cut.size(),
                     raw.get() + rowBytes * static_cast<size_t>(cut[k].firstRow), cut[k]);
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
