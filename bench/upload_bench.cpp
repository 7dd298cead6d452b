// Upload of a 200 MB picture to the bundled image host on loopback: throughput and peak
// memory of the upload client (streaming the file) against a baseline that reads the whole
// file into memory and posts it with one plain libcurl call.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "imagehost/image_host.h"
#include "support/file_io.h"
#include "upload/body_source.h"
#include "upload/curl/curl_transport.h"
#include "upload/http_client.h"

namespace {

// Decimal megabytes: 200,000,000 bytes written in 1 MiB blocks, which takes 191 writes, the last
// one 770,560 bytes.
constexpr size_t kPictureBytes = 200u * 1000 * 1000;

struct Fixture {
    std::string folder;
    std::string picture;
    std::unique_ptr<quill::imagehost::ImageHost> host;
    std::thread thread;
    std::string url;

    Fixture() {
        folder = std::filesystem::temp_directory_path().string() + "/quill-upload-bench";
        // Removing the folder first keeps files left from an earlier run out of the measurement.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        picture = folder + "/big.png";
        std::ofstream out(picture, std::ios::binary);
        std::string block(1 << 20, '\0');
        // Only the first block starts with these eight bytes. After each write the first byte
        // becomes 'x', and every other byte stays zero.
        block.replace(0, 8, "\x89PNG\r\n\x1a\n", 8);
        for (size_t written = 0; written < kPictureBytes; written += block.size()) {
            out.write(block.data(), static_cast<std::streamsize>(
                                        std::min(block.size(), kPictureBytes - written)));
            block[0] = 'x';
        }
        quill::imagehost::HostConfig config;
        config.dataFolder = folder + "/host";
        // The host's limit is set one byte above the picture's size, so the limit lies beyond the
        // upload.
        config.maxPictureBytes = kPictureBytes + 1;
        host = std::make_unique<quill::imagehost::ImageHost>(config);
        // Bind gives the port before Run starts on its own thread, so the URL is known when the
        // constructor returns. The destructor stops the host before joining the thread.
        int port = host->Bind();
        thread = std::thread([this] { host->Run(); });
        url = "http://127.0.0.1:" + std::to_string(port) + "/2/upload.xml?key=k&type=file";
    }
    ~Fixture() {
        host->Stop();
        thread.join();
        std::filesystem::remove_all(folder);
    }
    // Called with timing paused between iterations, so each upload lands in an emptied folder and
    // the removals are not measured.
    void ClearStored() {
        for (const auto& entry : std::filesystem::directory_iterator(folder + "/host/pictures")) {
            std::filesystem::remove(entry.path());
        }
    }
};

Fixture& Shared() {
    // One function-local static shared by both benchmarks: the picture and the host are made on
    // first use and removed at exit.
    static Fixture fixture;
    return fixture;
}

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB. It is the highest value
    // the process has reached so far.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Peak memory is process-wide and only grows, so the streaming client runs first.
void BM_UploadStreamingClient(benchmark::State& state) {
    Fixture& f = Shared();
    quill::SleepingWaiter waiter;
    quill::CurlTransportMaker curl;
    quill::HttpClient client(quill::HttpProfile::Upload(), waiter, curl);
    const double before = PeakRssMiB();
    for (auto _ : state) {
        // A new body each iteration. SendStream points at it, so the body must outlive Post.
        quill::ComposedBody body;
        body.AddFile(f.picture);
        client.URL = f.url;
        client.SendStream = &body;
        client.Post();
        state.PauseTiming();
        f.ClearStored();
        state.ResumeTiming();
    }
    // Three iterations count as 600,000,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPictureBytes));
    state.counters["peak_rss_MiB"] = PeakRssMiB();
    state.counters["peak_rss_growth_MiB"] = PeakRssMiB() - before;
}
BENCHMARK(BM_UploadStreamingClient)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Returning the full size tells libcurl every byte was taken, and the host's answer is dropped.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

void BM_UploadBaselineWholeFileInMemory(benchmark::State& state) {
    Fixture& f = Shared();
    const double before = PeakRssMiB();
    for (auto _ : state) {
        std::string bytes = quill::ReadFileBytes(f.picture);
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, f.url.c_str());
        // An empty proxy string makes libcurl skip any proxy named in the environment, so the
        // upload stays on loopback.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bytes.data());
        // The file holds zero bytes, so the size must be given; without it libcurl would stop the
        // length at the first zero byte. POSTFIELDS does not copy, so bytes must stay alive
        // through curl_easy_perform.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("baseline upload failed");
        }
        curl_easy_cleanup(curl);
        state.PauseTiming();
        f.ClearStored();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPictureBytes));
    state.counters["peak_rss_MiB"] = PeakRssMiB();
    state.counters["peak_rss_growth_MiB"] = PeakRssMiB() - before;
}
BENCHMARK(BM_UploadBaselineWholeFileInMemory)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
