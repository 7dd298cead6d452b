// Uploads per second of 1080p screenshots (PNG) to the image host on loopback, from
// eight clients at once: one process on SQLite and a folder (the baseline, run first), and
// one and two processes sharing PostgreSQL and an S3-compatible bucket (s3rver). Each
// figure is also given as a ratio to the baseline ("vs_sqlite").
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "backend_servers.h"
#include "fixtures/child_process.h"
#include "fixtures/wait.h"
#include "host_requests.h"
#include "imaging/png_codec.h"
#include "screenshot_picture.h"

namespace {

// Each iteration uploads 48 pictures, which the 8 clients take from a shared counter.
constexpr int kClients = 8;
constexpr int kUploadsPerIteration = 48;

// The screenshot is encoded once, on first use, and shared by all benchmarks.
const std::string& Screenshot() {
    static const std::string png =
        quill::EncodePng(quill::bench::ScreenshotPicture(1920, 1080, quill::bench::Content::Mixed));
    return png;
}

std::string Scratch() {
    // The folder is emptied and created once, on the first call.
    static const std::string folder = [] {
        std::string f = std::filesystem::temp_directory_path().string() + "/quill-scale-bench";
        std::filesystem::remove_all(f);
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// The shared services, started once for the whole run.
struct Services {
    quill::testing::PostgresServer postgres{true};  // syncing, like the SQLite file
    quill::testing::S3Server s3;
    Services() { s3.Export(); }
    // Returns Postgres's skip reason if there is one, otherwise S3's. Empty means both services
    // can be used.
    std::string Problem() const {
        return !postgres.skipReason.empty() ? postgres.skipReason : s3.skipReason;
    }
};

Services& Shared() {
    // The services start on the first call, which only the shared benchmarks make, and last for
    // the rest of the run.
    static Services services;
    return services;
}

struct Host {
    std::unique_ptr<quill::testing::ChildProcess> process;
    int port = -1;
};

Host StartHost(const std::string& name, bool shared) {
    // Port 0 lets the host pick its own port. The host is expected to print a line ending in
    // ":PORT" once it listens.
    std::vector<std::string> args = {
        "--listen", "127.0.0.1:0", "--data", Scratch() + "/" + name, "--connections-per-address",
        "64"};
    if (shared) {
        args.insert(args.end(),
                    {"--database", Shared().postgres.Url(), "--store", "s3://pictures/bench"});
    }
    Host host;
    host.process = std::make_unique<quill::testing::ChildProcess>(QUILL_IMAGEHOST_PATH, args);
    quill::testing::ChildProcess& p = *host.process;
    // `WaitUntil` also stops when the process exits, so the newline is checked again before the
    // port is parsed. Otherwise `port` stays -1.
    if (quill::testing::WaitUntil(
            [&] { return p.Output().find('\n') != std::string::npos || !p.running(); },
            std::chrono::seconds(30)) &&
        p.Output().find('\n') != std::string::npos) {
        host.port = std::stoi(p.Output().substr(p.Output().rfind(':') + 1));
    }
    return host;
}

double& BaselineRate() {
    static double rate = 0;
    return rate;
}

void Uploads(benchmark::State& state, bool shared, int processes) {
    // Skips before starting any host when Postgres or S3 could not be set up.
    if (shared && !Shared().Problem().empty()) {
        state.SkipWithError(Shared().Problem().c_str());
        return;
    }
    std::vector<Host> hosts;
    for (int i = 0; i < processes; ++i) {
        // The name holds the kind, process count and index, for example "shared-2-1", so each host
        // gets its own data folder.
        hosts.push_back(StartHost(std::string(shared ? "shared-" : "sqlite-") +
                                      std::to_string(processes) + "-" + std::to_string(i),
                                  shared));
        if (hosts.back().port <= 0) {
            state.SkipWithError("the host did not start");
            return;
        }
    }
    const std::string& png = Screenshot();
    std::atomic<int> failed{0};
    int64_t uploads = 0;
    // Timing spans all iterations, thread start-up included. Six iterations make 288 uploads.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::vector<std::thread> clients;
        clients.reserve(kClients);
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&] {
                // The atomic counter hands each index 0 to 47 out once. With two hosts, even
                // indexes go to the first and odd ones to the second.
                for (int n; (n = next++) < kUploadsPerIteration;) {
                    const int port = hosts[static_cast<size_t>(n) % hosts.size()].port;
                    if (quill::testing::UploadRaw(port, "k", png, "shot.png").status != 200) {
                        ++failed;
                    }
                }
            });
        }
        for (std::thread& t : clients) {
            t.join();
        }
        uploads += kUploadsPerIteration;
    }
    // A single failed upload voids the figure, so a rate is only reported when all uploads
    // succeeded.
    if (failed > 0) {
        state.SkipWithError("some uploads failed");
        return;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // For example, 288 uploads in 12 s give 24 uploads per second.
    const double rate = static_cast<double>(uploads) / seconds;
    // Only the SQLite run sets the baseline. It is registered first and so runs first, which lets
    // the shared runs divide by it.
    if (!shared && processes == 1) {
        BaselineRate() = rate;
    }
    state.counters["uploads_per_s"] = rate;
    state.counters["png_bytes"] = static_cast<double>(png.size());
    // When the baseline run was skipped or failed, `vs_sqlite` is left out rather than divided by
    // zero.
    if (BaselineRate() > 0) {
        state.counters["vs_sqlite"] = rate / BaselineRate();
    }
}

void SqliteOneProcess(benchmark::State& state) {
    Uploads(state, false, 1);
}
void SharedOneProcess(benchmark::State& state) {
    Uploads(state, true, 1);
}
void SharedTwoProcesses(benchmark::State& state) {
    Uploads(state, true, 2);
}

}  // namespace

BENCHMARK(SqliteOneProcess)->Iterations(6)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SharedOneProcess)->Iterations(6)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SharedTwoProcesses)->Iterations(6)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
