#pragma once

#include <algorithm>
#include <thread>
#include <vector>

namespace quill {

// Runs body(begin, end) over [0, count) split into one band per core (at most `maxBands`);
// small jobs (below `minPerBand` items a band) stay on the calling thread.
template <typename Body>
void ForEachBand(int count, int minPerBand, Body&& body, int maxBands = 4) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int bands = std::clamp(count / std::max(1, minPerBand), 1, std::min(cores, maxBands));
    if (bands <= 1) {
        body(0, count);
        return;
    }
    std::vector<std::thread> workers;
    const int step = (count + bands - 1) / bands;
    for (int b = 1; b < bands; ++b) {
        const int begin = std::min(count, b * step);
        const int end = std::min(count, begin + step);
        workers.emplace_back([&body, begin, end] { body(begin, end); });
    }
    body(0, std::min(count, step));
    for (auto& w : workers) {
        w.join();
    }
}

}  // namespace quill
