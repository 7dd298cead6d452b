// quill_stall_probe SOCKET SECONDS: probes a running program for SECONDS and prints the
// round trips' worst, 99th percentile and median.
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "stall_probe.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOCKET SECONDS\n", argv[0]);
        return 2;
    }
    quill::bench::StallProbe probe(argv[1]);
    probe.Start();
    std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[2])));
    const int unanswered = probe.Unanswered();
    const auto figures = quill::bench::Summarise(probe.Stop());
    std::printf("samples %zu unanswered %d worst %.2f ms p99 %.2f ms median %.2f ms\n",
                figures.samples, unanswered, figures.worstMs, figures.p99Ms, figures.medianMs);
    return unanswered == 0 ? 0 : 1;
}
