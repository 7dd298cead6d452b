// PNG and JPEG encoding, the resampler and the bitmap reader against their baselines on
// screenshot-like pictures at 1080p, 1440p and 4K. Each pair runs on the same picture in the same
// run; the "bytes" counter gives the output size. The paired benchmarks (PngVsLibpng,
// ResampleVsScalar) run ours and the baseline alternately in every iteration, so a busy
// machine slows both alike: "speedup" is the baseline's time over ours, "size_ratio" our
// output size over the baseline's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <tuple>

#include "baseline_codecs.h"
#include "imaging/bmp_codec.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "imaging/resample.h"
#include "screenshot_picture.h"

namespace quill::bench {
namespace {

// Builds each (height, content) picture once per run and returns a reference into the static map.
// Map nodes stay put when later keys are added, so every benchmark at the same height and content
// works on the same pixels. The width follows 16:9 in integer arithmetic: 1080 gives 1920, 1440
// gives 2560 and 2160 gives 3840.
const Bitmap& Picture(int height, Content content = Content::Mixed) {
    static std::map<std::tuple<int, Content>, Bitmap> cache;
    const auto key = std::tuple{height, content};
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, ScreenshotPicture(height * 16 / 9, height, content)).first;
    }
    return it->second;
}

// Any value other than Ui or Photo is labelled "mixed".
const char* ContentName(Content c) {
    return c == Content::Ui ? "ui" : c == Content::Photo ? "photo" : "mixed";
}

// Wall time of one call of run on the steady clock, which never goes backwards when the system
// clock is set.
template <typename Run>
double Seconds(Run run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// range(0): height; range(1): content (0 mixed, 1 user interface, 2 photo).
void PngVsLibpng(benchmark::State& state) {
    const auto content = static_cast<Content>(state.range(1));
    const Bitmap& picture = Picture(static_cast<int>(state.range(0)), content);
    double ours = 0.0;
    double baseline = 0.0;
    size_t ourBytes = 0;
    size_t baselineBytes = 0;
    for (auto _ : state) {
        // Ours is timed before the baseline in each iteration. Only our time goes to
        // SetIterationTime, so under UseManualTime the reported time is ours alone, while the
        // baseline's time is only summed for the counters.
        const double t = Seconds([&] { ourBytes = EncodePng(picture).size(); });
        baseline += Seconds([&] { baselineBytes = LibpngDefaultEncode(picture).size(); });
        ours += t;
        state.SetIterationTime(t);
    }
    // Both sizes come from the last iteration. The speedup is a ratio of summed times: for
    // example, 300 ms of libpng over 100 ms of ours gives 3.
    state.counters["speedup"] = baseline / ours;
    state.counters["size_ratio"] =
        static_cast<double>(ourBytes) / static_cast<double>(baselineBytes);
    // Mean libpng time per iteration in milliseconds, to read beside our own reported time.
    state.counters["libpng_ms"] = 1000.0 * baseline / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(ourBytes);
    state.SetLabel(std::to_string(picture.width) + "x" + std::to_string(picture.height) + " " +
                   ContentName(content));
}

// range(0): source height; range(1): target width.
void ResampleVsScalar(benchmark::State& state) {
    const Bitmap& picture = Picture(static_cast<int>(state.range(0)));
    // The target size is fitted once, before the loop, so both resamplers produce the same output
    // dimensions in every iteration.
    const Size size =
        FitTargetSize(static_cast<int>(state.range(1)), 9999, picture.width, picture.height);
    double ours = 0.0;
    double baseline = 0.0;
    for (auto _ : state) {
        const double t = Seconds([&] {
            // Handing the result's pixel pointer to DoNotOptimize stops the compiler from dropping
            // a resample whose result is otherwise unused. The temporary Bitmap is destroyed
            // inside the timed lambda, so freeing it is timed too.
            benchmark::DoNotOptimize(
                ResampleBitmap(picture, size.width, size.height).pixels.data());
        });
        baseline += Seconds([&] {
            benchmark::DoNotOptimize(
                ResampleBitmapReference(picture, size.width, size.height).pixels.data());
        });
        ours += t;
        state.SetIterationTime(t);
    }
    state.counters["speedup"] = baseline / ours;
    state.counters["scalar_ms"] = 1000.0 * baseline / static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(picture.width) + "x" + std::to_string(picture.height) + " -> " +
                   std::to_string(size.width) + "x" + std::to_string(size.height));
}

// Only the encode call is timed, by the library's own clock; bytes holds the output size of the
// last iteration.
template <typename Encode>
void RunEncode(benchmark::State& state, Encode encode) {
    const Bitmap& picture = Picture(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = encode(picture);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(std::to_string(picture.width) + "x" + std::to_string(picture.height));
}

void PngOurs(benchmark::State& s) {
    RunEncode(s, [](const Bitmap& b) { return EncodePng(b); });
}
void PngLibpngDefault(benchmark::State& s) {
    RunEncode(s, LibpngDefaultEncode);
}
void Jpeg85Ours(benchmark::State& s) {
    RunEncode(s, [](const Bitmap& b) { return EncodeJpeg(b, 85); });
}
void Jpeg85LibjpegPlain(benchmark::State& s) {
    RunEncode(s, [](const Bitmap& b) { return LibjpegPlainEncode(b, 85); });
}
void Jpeg100Ours(benchmark::State& s) {
    RunEncode(s, [](const Bitmap& b) { return EncodeJpeg(b, 100); });
}
void Jpeg100LibjpegPlain(benchmark::State& s) {
    RunEncode(s, [](const Bitmap& b) { return LibjpegPlainEncode(b, 100); });
}

// range(0): source height (1080, 1440, 2160); range(1): target width.
template <Bitmap (*Resample)(const Bitmap&, int, int)>
void RunResample(benchmark::State& state) {
    const Bitmap& picture = Picture(static_cast<int>(state.range(0)));
    const Size size =
        FitTargetSize(static_cast<int>(state.range(1)), 9999, picture.width, picture.height);
    for (auto _ : state) {
        const Bitmap out = Resample(picture, size.width, size.height);
        benchmark::DoNotOptimize(out.pixels.data());
    }
    state.SetLabel(std::to_string(picture.width) + "x" + std::to_string(picture.height) + " -> " +
                   std::to_string(size.width) + "x" + std::to_string(size.height));
}

// The resampler is a template argument, so both functions must have exactly the signature
// Bitmap(const Bitmap&, int, int).
void ResampleOurs(benchmark::State& s) {
    RunResample<ResampleBitmap>(s);
}
void ResampleScalar(benchmark::State& s) {
    RunResample<ResampleBitmapReference>(s);
}

// The size fall-back's PNG against the whole encoding, alternately: a picture whose PNG will
// be over the 500 KB limit is given up early. range(0): height; range(1): content.
void PngWithinLimitVsFull(benchmark::State& state) {
    const Bitmap& picture =
        Picture(static_cast<int>(state.range(0)), static_cast<Content>(state.range(1)));
    // 500 * 1024 is 512,000 bytes.
    constexpr int64_t kLimit = 500 * 1024;
    double ours = 0.0;
    double baseline = 0.0;
    bool kept = false;
    for (auto _ : state) {
        // kept records whether the last iteration's PNG fit within the limit, and it becomes a 0
        // or 1 counter.
        const double t = Seconds([&] { kept = EncodePngWithin(picture, kLimit).has_value(); });
        // The full EncodePng runs after the limited one; its time only feeds speedup and full_ms.
        baseline += Seconds([&] { benchmark::DoNotOptimize(EncodePng(picture)); });
        ours += t;
        state.SetIterationTime(t);
    }
    state.counters["kept"] = kept;
    state.counters["speedup"] = baseline / ours;
    state.counters["full_ms"] = 1000.0 * baseline / static_cast<double>(state.iterations());
}

// Writes the low `bytes` bytes of v, least significant first, as the bitmap header fields need:
// Le(54, 4) gives 0x36, 0, 0, 0 and Le(1, 2) gives 0x01, 0.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return s;
}

// A bitmap file of `picture` with 24 or 32 (blue, green, red, unused) bits a pixel.
std::string BmpFile(const Bitmap& picture, int bits, bool topDown) {
    // Each row is padded up to a multiple of four bytes. Three pixels at 24 bits need 9 bytes, and
    // (72 + 31) / 32 * 4 gives 12. At widths 1920 and 3840 no padding is added at either depth.
    const size_t stride = (static_cast<size_t>(picture.width) * bits + 31) / 32 * 4;
    // Zero filling leaves the padding bytes at zero, and at 32 bits also every fourth byte of each
    // pixel.
    std::string pixels(stride * static_cast<size_t>(picture.height), '\0');
    for (int y = 0; y < picture.height; ++y) {
        // In a bottom-up file, file row 0 holds the picture's last row; in a top-down file the
        // rows keep their order.
        const uint8_t* src = picture.Row(topDown ? y : picture.height - 1 - y);
        char* dst = pixels.data() + static_cast<size_t>(y) * stride;
        // Source pixels are three bytes each, so src steps by 3 while dst steps by 3 or 4
        // depending on bits.
        for (int x = 0; x < picture.width; ++x, src += 3, dst += bits / 8) {
            // The three bytes are written in reverse, so a red, green, blue picture is stored as
            // blue, green, red.
            dst[0] = static_cast<char>(src[2]);
            dst[1] = static_cast<char>(src[1]);
            dst[2] = static_cast<char>(src[0]);
        }
    }
    // A top-down bitmap stores a negative height. The conversion to uint32_t wraps modulo 2^32, so
    // -1080 becomes 0xFFFFFBC8.
    const uint32_t height = static_cast<uint32_t>(topDown ? -picture.height : picture.height);
    // A 14-byte file header comes first: signature, file size, a reserved zero and the pixel
    // offset. Then comes the 40-byte info header: width, height, one plane, bit count, no
    // compression, image size 0, two resolution fields and two zero palette counts. Together they
    // put the pixels at byte 54.
    return "BM" + Le(54 + static_cast<uint32_t>(pixels.size()), 4) + Le(0, 4) + Le(54, 4) +
           Le(40, 4) + Le(static_cast<uint32_t>(picture.width), 4) + Le(height, 4) + Le(1, 2) +
           Le(static_cast<uint32_t>(bits), 2) + Le(0, 4) + Le(0, 4) + Le(2835, 4) + Le(2835, 4) +
           Le(0, 4) + Le(0, 4) + pixels;
}

// The bitmap reader against memory speed: a copy of the file's pixel bytes into a buffer of
// the decoded size, alternately in every iteration. range(0): height; range(1): bits a pixel
// (24, 32); range(2): 1 for top-down rows.
void BmpDecodeVsCopy(benchmark::State& state) {
    const Bitmap& picture = Picture(static_cast<int>(state.range(0)));
    // state.range(2) converts to bool, so any nonzero value asks for top-down rows.
    const std::string file = BmpFile(picture, static_cast<int>(state.range(1)), state.range(2));
    // The copy target has the decoded picture's size, three bytes a pixel, and is allocated once
    // outside the loop.
    std::vector<uint8_t> copy(picture.pixels.size());
    double ours = 0.0;
    double baseline = 0.0;
    for (auto _ : state) {
        const double t = Seconds([&] { benchmark::DoNotOptimize(DecodeBmp(file)); });
        baseline += Seconds([&] {
            // Copies the pixel bytes after the 54-byte header, capped at the buffer size. At 24
            // bits the two lengths match at these widths. At 32 bits the file holds a third more,
            // so only its first three quarters are copied.
            std::memcpy(copy.data(), file.data() + 54, std::min(copy.size(), file.size() - 54));
            // ClobberMemory makes the copied bytes count as observed, so the memcpy is not
            // removed.
            benchmark::ClobberMemory();
        });
        ours += t;
        state.SetIterationTime(t);
    }
    const double n = static_cast<double>(state.iterations());
    // Throughput counts the whole file, header included, in millions of bytes per second of summed
    // time. For example, an 8,294,454-byte file decoded 10 times in 0.5 s gives about 166.
    state.counters["MB_per_s"] = static_cast<double>(file.size()) * n / ours / 1e6;
    state.counters["copy_MB_per_s"] = static_cast<double>(file.size()) * n / baseline / 1e6;
    state.counters["copy_ms"] = 1000.0 * baseline / n;
}

// Nine runs: every height with every content value.
BENCHMARK(PngVsLibpng)
    ->ArgsProduct({{1080, 1440, 2160}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(ResampleVsScalar)
    ->Args({1080, 800})
    ->Args({1440, 1200})
    ->Args({2160, 1600})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(PngWithinLimitVsFull)
    ->Args({1080, static_cast<int>(Content::Ui)})
    ->Args({2160, static_cast<int>(Content::Photo)})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// Eight runs: two heights, two bit depths, and bottom-up or top-down rows.
BENCHMARK(BmpDecodeVsCopy)
    ->ArgsProduct({{1080, 2160}, {24, 32}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// The stand-alone encoders and resamplers report wall-clock time instead of the benchmark thread's
// CPU time, in line with the paired benchmarks, which time with the steady clock.
BENCHMARK(PngOurs)->Arg(1080)->Arg(1440)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PngLibpngDefault)
    ->Arg(1080)
    ->Arg(1440)
    ->Arg(2160)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Jpeg85Ours)
    ->Arg(1080)
    ->Arg(1440)
    ->Arg(2160)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Jpeg85LibjpegPlain)
    ->Arg(1080)
    ->Arg(1440)
    ->Arg(2160)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Quality 100 runs at two heights only.
BENCHMARK(Jpeg100Ours)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Jpeg100LibjpegPlain)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ResampleOurs)
    ->Args({1080, 800})
    ->Args({1440, 1200})
    ->Args({2160, 1600})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ResampleScalar)
    ->Args({1080, 800})
    ->Args({1440, 1200})
    ->Args({2160, 1600})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quill::bench

// Supplies main, which parses the library's command-line flags and runs every registered
// benchmark.
BENCHMARK_MAIN();
