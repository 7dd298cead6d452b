#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quill::bench {

// How long a running program's GUI thread takes to answer: a request on the hand-over socket
// every `period`, each answer's round trip recorded. The program answers on its GUI thread,
// so a round trip is at least as long as any stall it falls into. The request is a
// bring-forward, or with `untagged` one without the program's tag: answered, then ignored,
// so that no window is raised over one the user works in.
class StallProbe {
public:
    explicit StallProbe(std::string socketPath,
                        std::chrono::milliseconds period = std::chrono::milliseconds(10),
                        bool untagged = false);
    ~StallProbe();
    StallProbe(const StallProbe&) = delete;
    StallProbe& operator=(const StallProbe&) = delete;

    void Start();
    // Stops the requests; returns every round trip in milliseconds, in order. A request
    // that got no answer within the timeout counts with the time it waited.
    std::vector<double> Stop();
    // Requests that got no answer (refused, closed, or timed out) since Start.
    int Unanswered() const { return unanswered_; }
    // When each request of the last run went out (CLOCK_MONOTONIC, in seconds, as `perf
    // record -k CLOCK_MONOTONIC` stamps its events), in the order of Stop's round trips.
    std::vector<double> SentAt();

    static constexpr int kTimeoutMs = 5000;

private:
    void Run();

    std::string socketPath_;
    std::chrono::milliseconds period_;
    bool untagged_;
    std::jthread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> unanswered_{0};
    std::mutex mutex_;
    std::vector<double> roundTrips_;
    std::vector<double> sentAt_;
};

struct StallFigures {
    double worstMs = 0;
    double p99Ms = 0;
    double medianMs = 0;
    size_t samples = 0;
};
StallFigures Summarise(std::vector<double> roundTripsMs);

}  // namespace quill::bench
