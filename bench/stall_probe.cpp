/*
 * Measures how long a program takes to answer by sending hand-over requests from a background
 * thread, recording each round trip with its send time. Start ends any running probe, clears the
 * lists and launches Run. Stop sets the flag, joins the thread and returns the round trips, and
 * SentAt reads the matching send times. Both lists grow together under the mutex, so their indices
 * match. Summarise turns the round trips into the worst, the 99th percentile and the median.
 */
#include "stall_probe.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/hand_over_protocol.h"
#include "platform/thread_slice.h"

namespace quill::bench {

using Clock = std::chrono::steady_clock;

StallProbe::StallProbe(std::string socketPath, std::chrono::milliseconds period, bool untagged)
    : socketPath_(std::move(socketPath)), period_(period), untagged_(untagged) {}

StallProbe::~StallProbe() {
    Stop();
}

void StallProbe::Start() {
    // Ending a running probe first keeps two threads from filling the same lists.
    Stop();
    {
        std::lock_guard lock(mutex_);
        roundTrips_.clear();
        sentAt_.clear();
    }
    unanswered_ = 0;
    stop_ = false;
    thread_ = std::jthread([this] { Run(); });
}

std::vector<double> StallProbe::Stop() {
    // Run checks only this flag, not the jthread's own stop request, so the flag must be set
    // before the join or the join would not return.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    return roundTrips_;
}

void StallProbe::Run() {
    // The probe's own wake-ups must not be what it measures: like the window's thread, it
    // asks for a short slice (kernels without slices ignore it).
    SetSliceOfThisThread(500'000);
    HandOverMessage request = BringForwardMessage("");
    if (untagged_) {
        request.tag = 0;
    }
    auto next = Clock::now();
    while (!stop_) {
        const auto sent = Clock::now();
        const bool answered = SendHandOverMessage(socketPath_, request, kTimeoutMs).has_value();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (!answered) {
            ++unanswered_;
        }
        {
            std::lock_guard lock(mutex_);
            roundTrips_.push_back(ms);
            sentAt_.push_back(std::chrono::duration<double>(sent.time_since_epoch()).count());
        }
        // A late answer does not shift the schedule: the next request goes out at once.
        next = std::max(next + period_, Clock::now());
        std::this_thread::sleep_until(next);
    }
}

std::vector<double> StallProbe::SentAt() {
    std::lock_guard lock(mutex_);
    return sentAt_;
}

StallFigures Summarise(std::vector<double> roundTripsMs) {
    StallFigures figures;
    figures.samples = roundTripsMs.size();
    if (roundTripsMs.empty()) {
        return figures;
    }
    std::sort(roundTripsMs.begin(), roundTripsMs.end());
    // Nearest rank on the sorted copy. With 5 samples the median is at ceil(2.5) = 3, index 2.
    // With 50 samples the 99th percentile is at ceil(49.5) = 50, which is the worst.
    const auto at = [&](double q) {
        const auto i = static_cast<size_t>(std::ceil(q * static_cast<double>(roundTripsMs.size())));
        return roundTripsMs[std::min(roundTripsMs.size() - 1, i == 0 ? 0 : i - 1)];
    };
    figures.worstMs = roundTripsMs.back();
    figures.p99Ms = at(0.99);
    figures.medianMs = at(0.5);
    return figures;
}

}  // namespace quill::bench
