// Figures for the whole process, as a user runs it: `quill-uploader --upload --service imgur
// FILE` sending a bitmap to the bundled image host on loopback, against a Pillow script doing
// the same picture work (decode, save PNG at its defaults, JPEG 85 instead above 500 KB), in
// the same run, median of N runs each:
//   - wall time from spawn to exit, and the ratio of the two;
//   - exec to the first open of the picture (inotify on the file, so the program is not
//     changed or slowed to be measured);
//   - peak memory of the child (ru_maxrss).
// Pictures: a 1080p screenshot of user interface only and a 4K photo-like one, 24-bit
// bitmaps generated deterministically.
//   whole_path_run [runs, default 5] [another quill-uploader to measure instead of this build's]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "imaging/bmp_codec.h"
#include "screenshot_picture.h"
#include "support/file_io.h"

namespace {

using quill::bench::End;
using quill::bench::Host;
using quill::bench::Spawn;
using quill::bench::StartHost;
using Clock = std::chrono::steady_clock;

constexpr const char* kPillowScript = R"(import os, sys
from PIL import Image
source, out = sys.argv[1], sys.argv[2]
picture = Image.open(source)
picture.load()
picture.save(out + ".png")
if os.path.getsize(out + ".png") > 500 * 1024:
    os.remove(out + ".png")
    picture.convert("RGB").save(out + ".jpg", quality=85)
)";

struct Run {
    double seconds = 0;
    double firstOpenMs = -1;  // negative: the picture was never opened
    long maxRssKiB = 0;
    int status = -1;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One process run: spawn to exit, spawn to the first open of `picture`, its peak memory.
Run Measure(const std::vector<std::string>& args, const std::string& picture,
            const std::string& outFile) {
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, picture.c_str(), IN_OPEN);
    Run run;
    const auto start = Clock::now();
    const pid_t pid = Spawn(args, outFile, outFile + ".err");
    if (pid < 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    pollfd p{watch, POLLIN, 0};
    if (::poll(&p, 1, 30000) == 1) {
        run.firstOpenMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    rusage usage{};
    ::wait4(pid, &run.status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.maxRssKiB = usage.ru_maxrss;
    ::close(watch);
    return run;
}

template <typename Field>
double Median(const std::vector<Run>& runs, Field field) {
    std::vector<double> values;
    values.reserve(runs.size());
    for (const Run& r : runs) {
        values.push_back(static_cast<double>(field(r)));
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Case {
    const char* name;
    int width;
    int height;
    quill::bench::Content content;
    double goal;      // ours / Pillow's
    bool memoryGoal;  // the peak memory goal is set for this picture
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string uploader = argc > 2 ? argv[2] : QUILL_UPLOADER_PATH;
    const std::string root =
        std::filesystem::temp_directory_path().string() + "/quill-whole-path-run";
    std::filesystem::remove_all(root);
    for (const char* sub : {"/pictures", "/config", "/data", "/runtime", "/tmp", "/host", "/py"}) {
        std::filesystem::create_directories(root + sub);
    }
    for (const char* sub : {"/tmp", "/runtime"}) {
        std::filesystem::permissions(root + sub, std::filesystem::perms::owner_all);
    }
    quill::WriteFileAtomic(root + "/same_work.py", kPillowScript);
    const Host host = StartHost(QUILL_IMAGEHOST_PATH, root + "/host", root + "/host.out");
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    ::setenv("QUILL_IMGUR_API_HOST", ("127.0.0.1:" + std::to_string(host.port)).c_str(), 1);
    ::setenv("QUILL_IMGUR_API_KEY", "0123456789abcdef0123456789abcdef", 1);

    using quill::bench::Content;
    const Case cases[] = {{"1080p UI bitmap", 1920, 1080, Content::Ui, 0.35, false},
                          {"4K photo-like bitmap", 3840, 2160, Content::Photo, 0.15, true}};
    bool failed = false;
    std::printf("%d runs each, medians; Pillow %s\n", runs, "(/usr/bin/python3)");
    for (const Case& c : cases) {
        const std::string picture = root + "/pictures/" + std::to_string(c.width) + ".bmp";
        quill::WriteFileAtomic(picture, quill::EncodeBmp(quill::bench::ScreenshotPicture(
                                            c.width, c.height, c.content)));
        std::vector<Run> ours;
        std::vector<Run> pillow;
        // Alternated, so both meet the same state of the machine.
        for (int i = 0; i < runs; ++i) {
            ours.push_back(Measure({uploader, "--upload", "--service", "imgur", picture}, picture,
                                   root + "/ours.out"));
            const std::string out = Slurp(root + "/ours.out");
            if (ours.back().status != 0 || out.find("http://127.0.0.1") == std::string::npos) {
                std::fprintf(stderr, "upload failed (status %d): %s%s\n", ours.back().status,
                             out.c_str(), Slurp(root + "/ours.out.err").c_str());
                failed = true;
            }
            pillow.push_back(
                Measure({"/usr/bin/python3", root + "/same_work.py", picture, root + "/py/out"},
                        picture, root + "/py.out"));
            if (pillow.back().status != 0) {
                std::fprintf(stderr, "Pillow failed: %s\n", Slurp(root + "/py.out.err").c_str());
                failed = true;
            }
        }
        const auto seconds = [](const Run& r) { return r.seconds; };
        const auto firstOpen = [](const Run& r) { return r.firstOpenMs; };
        const auto rss = [](const Run& r) { return r.maxRssKiB; };
        const double decodedMiB = static_cast<double>(c.width) * c.height * 3 / (1 << 20);
        std::printf(
            "%s (%s, %.1f MiB decoded)\n"
            "  time:           ours %.3f s, Pillow %.3f s, ratio %.2f (goal <= %.2f)\n"
            "  exec to open:   ours %.1f ms, Pillow %.1f ms (goal <= 20 ms)\n"
            "  peak memory:    ours %.1f MiB, Pillow %.1f MiB",
            c.name, std::filesystem::path(picture).filename().c_str(), decodedMiB,
            Median(ours, seconds), Median(pillow, seconds),
            Median(ours, seconds) / Median(pillow, seconds), c.goal, Median(ours, firstOpen),
            Median(pillow, firstOpen), Median(ours, rss) / 1024, Median(pillow, rss) / 1024);
        if (c.memoryGoal) {
            std::printf(" (goal <= 2 x decoded + 40 = %.1f MiB)", 2 * decodedMiB + 40);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    End(host.pid);
    std::filesystem::remove_all(root);
    return failed ? 1 : 0;
}
