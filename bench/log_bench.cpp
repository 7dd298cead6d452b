// The upload log's speed: saving 50,000 rows against one plain write + fsync of the same
// bytes (the "ratio" counter: save time / plain write time, goal at most 2), and loading
// at several sizes (the fitted complexity should be linear, O(N)).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "log/report_list.h"

namespace {

// Builds a log of `rows` rows under fixed column names. Every tenth row (0, 10, 20, ...) carries a
// comment with markup, so 50,000 rows hold 5,000 comments; file names and URLs differ by the row
// number.
quill::ReportList MakeLog(int64_t rows) {
    quill::ReportList list{{"Date", "Filename", "Comment", "URL"}, {}};
    // Reserving up front keeps reallocation of the row vector out of the setup.
    list.rows.reserve(static_cast<size_t>(rows));
    for (int64_t i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        list.rows.push_back({"3/5/2024 2:07:09 PM", "/home/user/Pictures/Capture " + n + ".png",
                             i % 10 == 0 ? "holiday <b>pictures</b> " + n : "",
                             "http://i.example.org/" + n + "abcdef.png"});
    }
    return list;
}

// Uses TMPDIR unless it is unset or empty, and /tmp otherwise.
std::string BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

void PlainWriteFsync(const std::string& path, const std::string& bytes) {
    // A failed open, a write that returns fewer bytes than asked or a failed fsync aborts the
    // process, so a plain-write time is never measured on a partial file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0) {
        std::abort();
    }
    ::close(fd);
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Each iteration times one save and one plain write of the same bytes, alternating so
// both see the same disk conditions.
void BM_Save50000RowsAgainstPlainWrite(benchmark::State& state) {
    const quill::ReportList list = MakeLog(50000);
    // The serialized bytes are built once, outside the timed loop, so the plain write does not pay
    // for building them.
    const std::string bytes = quill::ListViewXmlBytes(list);
    const std::string logPath = BenchFolder() + "/quill-bench-SendLog.log";
    const std::string plainPath = BenchFolder() + "/quill-bench-plain.log";
    double saveTotal = 0;
    double plainTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        quill::ListViewSaveXml(list, logPath);
        auto t1 = std::chrono::steady_clock::now();
        PlainWriteFsync(plainPath, bytes);
        auto t2 = std::chrono::steady_clock::now();
        saveTotal += Seconds(t1 - t0);
        plainTotal += Seconds(t2 - t1);
        // Only the save time becomes the iteration time. The plain write's time feeds plain_ms and
        // ratio: for example, 300 ms of saves over 200 ms of plain writes gives 1.5.
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["plain_ms"] = plainTotal * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = saveTotal / plainTotal;
    // Bytes processed per iteration are the serialized size, so the reported throughput is for the
    // save alone.
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
    ::unlink(logPath.c_str());
    ::unlink(plainPath.c_str());
}
BENCHMARK(BM_Save50000RowsAgainstPlainWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    const quill::ReportList list = MakeLog(state.range(0));
    const std::string path = BenchFolder() + "/quill-bench-load.log";
    // The file is written once before the loop, so each iteration only loads.
    quill::ListViewSaveXml(list, path);
    const auto size = static_cast<int64_t>(quill::ListViewXmlBytes(list).size());
    for (auto _ : state) {
        // A fresh list with the same columns in each iteration keeps rows from piling up across
        // loads.
        quill::ReportList back{list.columns, {}};
        benchmark::DoNotOptimize(quill::ListViewLoadXml(back, path));
    }
    // The complexity fit uses the file's byte count, not the row count, so O(N) is checked against
    // bytes read.
    state.SetComplexityN(size);
    state.SetBytesProcessed(size * state.iterations());
    ::unlink(path.c_str());
}
// Four sizes, each twice the last, from 12,500 to 100,000 rows.
BENCHMARK(BM_Load)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
