// Figures for the image host killed during uploads: three rounds of starting
// quill-imagehost, uploading from four clients at once and killing the host with SIGKILL
// at a random moment. After each restart, every picture whose upload was acknowledged
// must be served with its bytes, and every file in the pictures folder must be served
// (a file without a record is not) with no incoming file left.
//   host_crash_run [rounds, default 3]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "upload/body_source.h"
#include "upload/curl/curl_transport.h"
#include "upload/http_client.h"

namespace {

using quill::bench::End;
using quill::bench::Host;
using quill::bench::StartHost;

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t a = text.find(open);
    const size_t b = a == std::string::npos ? a : text.find(close, a + open.size());
    return b == std::string::npos ? std::string()
                                  : text.substr(a + open.size(), b - a - open.size());
}

// The PNG signature followed by random bytes, with a total size between 50,000 and 2,049,999
// bytes. Only the signature is PNG; the rest is noise.
std::string Picture(std::mt19937& rng) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    const size_t size = 50000 + rng() % 2000000;
    bytes.reserve(size);
    while (bytes.size() < size) {
        bytes += static_cast<char>(rng());
    }
    return bytes;
}

// GET of `url`; the body, or nothing when the request failed.
std::optional<std::string> Fetch(const std::string& url) {
    // Each fetch builds its own client. Any exception from `Get` becomes an empty optional, which
    // `Inspect` treats as not served.
    quill::SleepingWaiter waiter;
    quill::CurlTransportMaker curl;
    quill::HttpClient client(quill::HttpProfile::VersionCheck(), waiter, curl);
    client.URL = url;
    try {
        client.Get();
        return client.RcvdStream;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

struct Acknowledged {
    // The path part of the link from the host's answer, which `Inspect` joins to each new base URL
    // after a restart.
    std::string path;  // "/i/ID.png"
    std::string bytes;
};

struct Counts {
    size_t served = 0;  // acknowledged pictures served with their bytes
    size_t files = 0;
    size_t withoutRecord = 0;  // files the host does not serve
    size_t incoming = 0;       // incoming files left
};

Counts Inspect(const std::string& base, const std::string& data,
               const std::vector<Acknowledged>& acknowledged) {
    Counts c;
    for (const Acknowledged& a : acknowledged) {
        // Served means the fetch succeeded and its body equals the uploaded bytes. A failed fetch
        // compares unequal.
        c.served += Fetch(base + a.path) == a.bytes ? 1 : 0;
    }
    for (const auto& entry : std::filesystem::directory_iterator(data + "/pictures")) {
        const std::string name = entry.path().filename().string();
        ++c.files;
        // This is a starts-with test: incoming files are counted and never fetched. Every other
        // name is fetched under /i/, and a failure counts as a file without a record.
        if (name.rfind(".incoming-", 0) == 0) {
            ++c.incoming;
        } else if (!Fetch(base + "/i/" + name)) {
            ++c.withoutRecord;
        }
    }
    return c;
}

bool Report(int kill, const Counts& c, size_t acknowledged) {
    std::printf(
        "after kill %d: acknowledged %zu, served with their bytes %zu; files %zu, without a "
        "record %zu, incoming left %zu\n",
        kill, acknowledged, c.served, c.files, c.withoutRecord, c.incoming);
    // True only when every acknowledged picture came back intact and the folder holds neither
    // unserved nor incoming files.
    return c.served == acknowledged && c.withoutRecord == 0 && c.incoming == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string folder =
        std::filesystem::temp_directory_path().string() + "/quill-host-crash-run";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string data = folder + "/data";
    // The fixed seed repeats the kill delays and the clients' seeds from run to run.
    std::mt19937 rng(12);
    // The list grows across rounds, so each inspection checks every picture acknowledged so far,
    // not just the latest round's.
    std::vector<Acknowledged> acknowledged;
    std::mutex mutex;
    bool allGood = true;

    for (int round = 1; round <= rounds; ++round) {
        // Every round reuses the same data folder, so the host starts on what the killed host left
        // behind.
        Host host = StartHost(QUILL_IMAGEHOST_PATH, data, folder + "/host.out");
        const std::string base = "http://127.0.0.1:" + std::to_string(host.port);

        // What the previous round left, after the restart's sweep.
        if (round > 1) {
            // `Report` comes first so it runs and prints even after an earlier failure. Written
            // the other way round, `&&` would skip it.
            allGood = Report(round - 1, Inspect(base, data, acknowledged), acknowledged.size()) &&
                      allGood;
        }

        // Upload from four clients until the host is killed.
        std::atomic<bool> killed{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < 4; ++c) {
            // The seed is drawn on the main thread, so each client gets its own generator and its
            // own file name.
            const unsigned seed = rng();
            clients.emplace_back([&, seed] {
                std::mt19937 local(seed);
                quill::SleepingWaiter waiter;
                quill::CurlTransportMaker curl;
                quill::HttpClient client(quill::HttpProfile::Upload(), waiter, curl);
                const std::string file = folder + "/p" + std::to_string(seed) + ".png";
                while (!killed) {
                    const std::string bytes = Picture(local);
                    // The file is rewritten before each upload, and `bytes` keeps what was written
                    // so the served copy can be checked.
                    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
                    quill::ComposedBody body;
                    body.AddFile(file);
                    client.URL = base + "/2/upload.xml?key=k&type=file&name=p.png";
                    client.SendStream = &body;
                    try {
                        client.Post();
                    } catch (const std::exception&) {
                        // An upload that throws, for example because the host was killed, is not
                        // recorded and the loop tries again.
                        continue;
                    }
                    const std::string link =
                        Between(client.RcvdStream, "<original>", "</original>");
                    // Only an answer that carries a link counts as acknowledged, and it is
                    // recorded under the mutex shared by the four clients.
                    if (!link.empty()) {
                        std::lock_guard lock(mutex);
                        acknowledged.push_back({link.substr(link.find("/i/")), bytes});
                    }
                }
            });
        }
        // The host dies 1 to 3 s in (1000 ms plus 0 to 1999 ms).
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 + rng() % 2000));
        ::kill(host.pid, SIGKILL);
        ::waitpid(host.pid, nullptr, 0);
        // The flag is set only after the host is dead and reaped, so the clients keep uploading
        // right up to the kill. Their later requests fail and are not recorded.
        killed = true;
        for (std::thread& t : clients) {
            t.join();
        }
        // Incoming files are counted straight after the kill, before the next start's sweep, to
        // show what the crash left.
        size_t debris = 0;
        uintmax_t debrisBytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(data + "/pictures")) {
            if (entry.path().filename().string().rfind(".incoming-", 0) == 0) {
                ++debris;
                debrisBytes += entry.file_size();
            }
        }
        std::printf("kill %d: %zu incoming files (%.1f MB) left in the folder\n", round, debris,
                    static_cast<double>(debrisBytes) / 1e6);
    }
    // One more start, so the last round is inspected after a restart too.
    Host last = StartHost(QUILL_IMAGEHOST_PATH, data, folder + "/host.out");
    const std::string base = "http://127.0.0.1:" + std::to_string(last.port);
    allGood = Report(rounds, Inspect(base, data, acknowledged), acknowledged.size()) && allGood;
    End(last.pid);
    std::filesystem::remove_all(folder);
    std::printf("%s\n", allGood ? "all acknowledged pictures served, no debris"
                                : "FAILED: see the counts above");
    return allGood ? 0 : 1;
}
