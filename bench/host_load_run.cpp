// Figures for the image host under slow clients: 40 honest clients, each from its own
// loopback address, upload pictures as the program sends them while 12 slow clients hold
// connections open by sending one header line every 2 s (and reconnecting whenever the
// host cuts them). Three runs: no
// slow clients (the baseline), 12 slow clients from one address, 12 from 12 addresses.
// Prints the honest uploads' failures and their median and worst latency.
//   host_load_run [uploads per honest client, default 5]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "imagehost/image_host.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kHonest = 40;
constexpr int kSlow = 12;

int Connect(int port, const std::string& from) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One slow client: a request line, then a header line every 2 s, for as long as `run`
// holds; a connection the host closes is opened again.
void SlowClient(int port, std::string from, const std::atomic<bool>& run, std::atomic<int>& cuts) {
    int fd = -1;
    auto last = Clock::now() - std::chrono::seconds(10);
    while (run) {
        if (fd < 0) {
            fd = Connect(port, from);
            if (fd >= 0) {
                const char* line = "POST /2/upload.xml?key=k HTTP/1.1\r\nHost: 127.0.0.1\r\n";
                (void)::send(fd, line, std::strlen(line), MSG_NOSIGNAL);
            }
            last = Clock::now();
        }
        if (fd >= 0 && Clock::now() - last >= std::chrono::seconds(2)) {
            last = Clock::now();
            if (::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL) <= 0) {
                ::close(fd);
                fd = -1;
                ++cuts;
                continue;
            }
        }
        pollfd p{fd, POLLIN, 0};
        if (fd >= 0 && ::poll(&p, 1, 100) > 0) {
            char buffer[4096];
            if (::recv(fd, buffer, sizeof buffer, 0) <= 0) {
                ::close(fd);
                fd = -1;
                ++cuts;
                // Reconnecting at once would only load this two-core test machine.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        } else if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

// One honest upload as the program sends it (HTTP/1.0, the picture as the body) from its
// own address; true when the answer holds a link.
bool Upload(int port, const std::string& from, const std::string& picture) {
    const int fd = Connect(port, from);
    if (fd < 0) {
        return false;
    }
    const std::string request =
        "POST /2/upload.xml?key=k&type=file&name=load.png HTTP/1.0\r\n"
        "Host: 127.0.0.1\r\nContent-Length: " +
        std::to_string(picture.size()) + "\r\n\r\n" + picture;
    bool sent = true;
    for (size_t done = 0; sent && done < request.size();) {
        const ssize_t n = ::send(fd, request.data() + done, request.size() - done, MSG_NOSIGNAL);
        sent = n > 0;
        done += sent ? static_cast<size_t>(n) : 0;
    }
    std::string answer;
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    while (sent && ::poll(&p, 1, 60000) > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer.rfind("HTTP/1.1 200", 0) == 0 && answer.find("<original>") != std::string::npos;
}

struct Outcome {
    int uploads = 0;
    int failures = 0;
    std::vector<double> latencies;  // seconds
    int cuts = 0;
};

Outcome RunScenario(const std::string& folder, const std::string& picture, int slowAddresses,
                    int uploadsEach) {
    quill::imagehost::HostConfig config;
    config.dataFolder = folder + "/host-" + std::to_string(slowAddresses);
    quill::imagehost::ImageHost host(config);
    const int port = host.Bind();
    std::thread serving([&] { host.Run(); });

    std::atomic<bool> run{true};
    std::atomic<int> cuts{0};
    std::vector<std::thread> slow;
    if (slowAddresses > 0) {
        for (int i = 0; i < kSlow; ++i) {
            slow.emplace_back(SlowClient, port, "127.0.0." + std::to_string(2 + i % slowAddresses),
                              std::cref(run), std::ref(cuts));
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));  // let them take their places
    }

    Outcome outcome;
    std::mutex mutex;
    std::vector<std::thread> honest;
    for (int i = 0; i < kHonest; ++i) {
        honest.emplace_back([&, i] {
            const std::string from = "127.0.1." + std::to_string(1 + i);
            for (int k = 0; k < uploadsEach; ++k) {
                const auto start = Clock::now();
                const bool ok = Upload(port, from, picture);
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                std::lock_guard lock(mutex);
                ++outcome.uploads;
                outcome.failures += ok ? 0 : 1;
                outcome.latencies.push_back(seconds);
            }
        });
    }
    for (std::thread& t : honest) {
        t.join();
    }
    run = false;
    for (std::thread& t : slow) {
        t.join();
    }
    host.Stop();
    serving.join();
    outcome.cuts = cuts;
    return outcome;
}

void Print(const char* name, Outcome o) {
    std::sort(o.latencies.begin(), o.latencies.end());
    const double median = o.latencies.empty() ? 0 : o.latencies[o.latencies.size() / 2];
    const double worst = o.latencies.empty() ? 0 : o.latencies.back();
    std::printf("%-34s uploads %4d  failures %3d  median %7.3f s  worst %7.3f s  slow cut %d\n",
                name, o.uploads, o.failures, median, worst, o.cuts);
}

}  // namespace

int main(int argc, char** argv) {
    const int uploadsEach = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string folder =
        std::filesystem::temp_directory_path().string() + "/quill-host-load-run";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string picture("\x89PNG\r\n\x1a\n", 8);
    picture.resize(256 * 1024, 'p');
    std::printf("%d honest clients x %d uploads of 256 KiB, %d slow clients\n", kHonest,
                uploadsEach, kSlow);
    Print("baseline (no slow clients)", RunScenario(folder, picture, 0, uploadsEach));
    Print("12 slow clients from 1 address", RunScenario(folder, picture, 1, uploadsEach));
    Print("12 slow clients from 12 addresses", RunScenario(folder, picture, kSlow, uploadsEach));
    std::filesystem::remove_all(folder);
    return 0;
}
