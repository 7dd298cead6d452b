#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdlib>

namespace quill::bench {

// How long `run` takes, in seconds.
template <typename Run>
double Seconds(Run run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whether the benchmark runs on an X server; skips it with the reason otherwise.
inline bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr ||
        QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server ($DISPLAY)");
        return false;
    }
    return true;
}

}  // namespace quill::bench
