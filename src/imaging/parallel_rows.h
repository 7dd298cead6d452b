#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace quill {

// Runs body(begin, end) over [0, count) on up to one thread per core (at most `maxBands`);
// small jobs (below `minPerBand` items a thread) stay on the calling thread. The range is
// handed out in chunks (about four a thread) as threads ask for them, so a helper thread that the
// system schedules late (the other cores busy) leaves its share to the threads that are running
// rather than holding everyone up.
template <typename Body>
void ForEachBand(int count, int minPerBand, Body&& body, int maxBands = 4) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int bands = std::clamp(count / std::max(1, minPerBand), 1, std::min(cores, maxBands));
    if (bands <= 1) {
        body(0, count);
        return;
    }
    const int chunk = std::max(minPerBand, count / (bands * 4));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (;;) {
            const int begin = next.fetch_add(chunk, std::memory_order_relaxed);
            if (begin >= count) {
                return;
            }
            body(begin, std::min(count, begin + chunk));
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(bands - 1));
    for (int b = 1; b < bands; ++b) {
        workers.emplace_back(work);
    }
    work();
    for (auto& w : workers) {
        w.join();
    }
}

}  // namespace quill
