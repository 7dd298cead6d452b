// The window's answers while 4K pictures are processed and sent, under a real X server
// ($DISPLAY, with a window manager). The program runs with fresh user folders and the
// default options, the bundled host on loopback takes the uploads, and a probe asks the GUI
// thread for a bring-forward every 10 ms while `--hand-over` gives it three 4K photo-like
// bitmaps; and while a 4K picture is edited (opened with --edit, drawn on, flattened).
// Baseline in the same run: the same probe while the program is idle. The goal is no round
// trip over 16 ms (one frame). QUILL_BENCH_UPLOADER names another quill-uploader to
// measure instead of this build's (an older build, for a before and after).
// QUILL_STALL_TRACE names a file that receives the program's process id and every answer
// over one frame (when it was asked, on CLOCK_MONOTONIC, and how long it took), to line
// them up with `perf sched record -k CLOCK_MONOTONIC` of the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "imaging/bmp_codec.h"
#include "platform/hand_over_protocol.h"
#include "screenshot_picture.h"
#include "stall_probe.h"

namespace quill::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPictures = 3;
constexpr const char* kHostKey = "stall-bench-key";

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    while (!condition()) {
        if (Clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t StoredPictures(const std::string& folder) {
    std::error_code ec;
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        n += entry.path().filename().string().starts_with('.') ? 0 : 1;
    }
    return n;
}

std::string Uploader() {
    const char* other = std::getenv("QUILL_BENCH_UPLOADER");
    return other != nullptr && *other != '\0' ? other : QUILL_UPLOADER_PATH;
}

// Fresh user folders, the bundled host and the program, gone with the object.
class Session {
public:
    Session() {
        char pattern[] = "/tmp/quill-stall-XXXXXX";
        root_ = ::mkdtemp(pattern);
        for (const char* name : {"config/QuilletUploader", "data", "runtime", "tmp", "host"}) {
            fs::create_directories(root_ + "/" + name);
        }
        ::chmod((root_ + "/runtime").c_str(), 0700);
        ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
        ::setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
        std::ofstream(root_ + "/config/QuilletUploader/QuilletUploader.ini")
            << "[QuilletUploader]\nOptCheckNewVersion_Checked=FALSE\n";
    }
    ~Session() {
        End(program_);
        End(host_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Empty when all came up, else what did not.
    std::string Start() {
        const std::string hostOut = root_ + "/host.out";
        host_ = Spawn({QUILL_IMAGEHOST_PATH, "--listen", "127.0.0.1:0", "--data", root_ + "/host",
                       "--key", kHostKey},
                      hostOut);
        const std::string prefix = "listening on http://";
        std::string address;
        WaitUntil(
            [&] {
                const std::string out = ReadText(hostOut);
                const size_t end = out.find('\n');
                if (out.starts_with(prefix) && end != std::string::npos) {
                    address = out.substr(prefix.size(), end - prefix.size());
                }
                return !address.empty();
            },
            10s);
        if (address.empty()) {
            return "the image host did not start";
        }
        for (const char* name : {"QUILL_IMGUR_API_HOST", "QUILL_IMAGESHACK_HOST"}) {
            ::setenv(name, address.c_str(), 1);
        }
        for (const char* name : {"QUILL_IMGUR_API_KEY", "QUILL_IMAGESHACK_API_KEY"}) {
            ::setenv(name, kHostKey, 1);
        }
        program_ = Spawn({Uploader()});
        const HandOverMessage ping = BringForwardMessage("");
        if (!WaitUntil([&] { return SendHandOverMessage(SocketPath(), ping, 200).has_value(); },
                       30s)) {
            return "the program did not answer on its socket";
        }
        for (int i = 0; i < kPictures; ++i) {
            const std::string path = root_ + "/photo " + std::to_string(i) + ".bmp";
            std::ofstream(path, std::ios::binary)
                << EncodeBmp(ScreenshotPicture(3840, 2160, Content::Photo));
            pictures_.push_back(path);
        }
        return {};
    }

    pid_t ProgramPid() const { return program_; }
    std::string SocketPath() const { return HandOverSocketPath(root_ + "/runtime"); }
    std::string PicturesFolder() const { return root_ + "/host/pictures"; }

    // Hands every picture to the program, as a file manager would.
    bool HandOver() {
        std::vector<std::string> args = {Uploader(), "--hand-over"};
        args.insert(args.end(), pictures_.begin(), pictures_.end());
        return Run(args);
    }

    // Opens the first picture in the program's editor, as "Edit with" in a file manager does.
    bool Edit() { return Run({Uploader(), "--edit", pictures_.front()}); }

    // Opens the cropping wizard over the whole screen, as the capture command does.
    bool CaptureArea() { return Run({Uploader(), "--capture", "area"}); }

    // Runs `args` to its end; whether it succeeded.
    static bool Run(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
        const pid_t child = Spawn(args, out);
        int status = -1;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    std::string Root() const { return root_; }

private:
    std::string root_;
    pid_t host_ = -1;
    pid_t program_ = -1;
    std::vector<std::string> pictures_;
};

void Report(benchmark::State& state, const char* prefix, const std::vector<double>& trips) {
    const StallFigures f = Summarise(trips);
    state.counters[std::string(prefix) + "_worst_ms"] = f.worstMs;
    state.counters[std::string(prefix) + "_p99_ms"] = f.p99Ms;
    state.counters[std::string(prefix) + "_median_ms"] = f.medianMs;
    state.counters[std::string(prefix) + "_samples"] = static_cast<double>(f.samples);
}

constexpr double kFrameMs = 16.0;

// Appends the answers over one frame to the file QUILL_STALL_TRACE names, if any.
void TraceSlowAnswers(const char* phase, const std::vector<double>& sentAt,
                      const std::vector<double>& trips) {
    const char* path = std::getenv("QUILL_STALL_TRACE");
    if (path == nullptr || *path == '\0') {
        return;
    }
    std::ofstream out(path, std::ios::app);
    for (size_t i = 0; i < trips.size() && i < sentAt.size(); ++i) {
        if (trips[i] > kFrameMs) {
            out << phase << ' ' << std::fixed << sentAt[i] << ' ' << trips[i] << '\n';
        }
    }
}

// Skips the benchmark unless there is an X server and the session comes up.
bool Started(benchmark::State& state, Session& session) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X server ($DISPLAY) with a window manager");
        return false;
    }
    if (const std::string failure = session.Start(); !failure.empty()) {
        state.SkipWithError(failure.c_str());
        return false;
    }
    return true;
}

// The round trips of one phase, kept with the requests left unanswered.
struct Phase {
    explicit Phase(const char* phaseName) : name(phaseName) {}

    const char* name;
    std::vector<double> trips;
    int unanswered = 0;

    void Take(StallProbe& probe) {
        unanswered += probe.Unanswered();
        const std::vector<double> now = probe.Stop();
        TraceSlowAnswers(name, probe.SentAt(), now);
        trips.insert(trips.end(), now.begin(), now.end());
    }
};

void Report(benchmark::State& state, const Phase& phase) {
    Report(state, phase.name, phase.trips);
}

// Two seconds of the probe while the program has nothing to do: the baseline.
void ProbeIdle(StallProbe& probe, Phase& idle) {
    probe.Start();
    std::this_thread::sleep_for(2s);
    idle.Take(probe);
}

void WindowStallsWhileSending4kPictures(benchmark::State& state) {
    Session session;
    if (!Started(state, session)) {
        return;
    }
    StallProbe probe(session.SocketPath());
    if (const char* path = std::getenv("QUILL_STALL_TRACE"); path != nullptr && *path != '\0') {
        std::ofstream(path, std::ios::app) << "pid " << session.ProgramPid() << '\n';
    }
    Phase idle{"idle"};
    Phase busy{"busy"};
    size_t sent = 0;
    for (auto _ : state) {
        ProbeIdle(probe, idle);

        const auto start = Clock::now();
        probe.Start();
        if (!session.HandOver()) {
            state.SkipWithError("the hand-over failed");
            break;
        }
        sent += kPictures;
        const bool arrived =
            WaitUntil([&] { return StoredPictures(session.PicturesFolder()) >= sent; }, 120s);
        std::this_thread::sleep_for(500ms);  // the program's follow-up after the last answer
        busy.Take(probe);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!arrived) {
            state.SkipWithError("the pictures did not all arrive");
            break;
        }
    }
    Report(state, idle);
    Report(state, busy);
    state.counters["unanswered"] = idle.unanswered + busy.unanswered;
}
BENCHMARK(WindowStallsWhileSending4kPictures)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The editor's window on a 4K picture: the geometry of the first window titled "Edit - ...",
// as xdotool prints it ("X=..", "Y=..", "WIDTH=..", "HEIGHT=.."), empty when none shows.
std::string EditorGeometry(Session& session) {
    const std::string out = session.Root() + "/xdotool.out";
    if (!Session::Run({"xdotool", "search", "--onlyvisible", "--name", "^Edit - ",
                       "getwindowgeometry", "--shell"},
                      out)) {
        return {};
    }
    return ReadText(out);
}

int Field(const std::string& shell, const std::string& name) {
    const size_t at = shell.find(name + "=");
    return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + name.size() + 1);
}

// Draws with the rectangle and the arrow in the middle of the editor, then Enter.
void DrawAndFinish(const std::string& geometry) {
    const int x = Field(geometry, "X") + Field(geometry, "WIDTH") / 2;
    const int y = Field(geometry, "Y") + Field(geometry, "HEIGHT") / 2;
    for (const char* tool : {"r", "a", "p"}) {
        Session::Run({"xdotool", "key", tool});
        Session::Run({"xdotool", "mousemove", std::to_string(x - 300), std::to_string(y - 200),
                      "mousedown", "1"});
        for (int step = 1; step <= 20; ++step) {
            Session::Run({"xdotool", "mousemove", std::to_string(x - 300 + step * 25),
                          std::to_string(y - 200 + step * 15)});
        }
        Session::Run({"xdotool", "mouseup", "1"});
    }
    Session::Run({"xdotool", "key", "Return"});
}

// Whether a visible window named by `pattern` (xdotool's regular expression) is on the screen.
bool WindowShown(const char* pattern) {
    return Session::Run({"xdotool", "search", "--onlyvisible", "--name", pattern});
}

constexpr const char* kWizardName = "^Crop";

// Opens the cropping wizard and leaves it with Escape; whether it showed.
bool OpenAndLeaveWizard(Session& session) {
    if (!session.CaptureArea() || !WaitUntil([] { return WindowShown(kWizardName); }, 20s)) {
        return false;
    }
    std::this_thread::sleep_for(300ms);
    Session::Run({"xdotool", "key", "Escape"});
    return WaitUntil([] { return !WindowShown(kWizardName); }, 20s);
}

// The first area capture shows its usage hint first: shown and dismissed once, before any
// measurement.
void DismissFirstCaptureHint(Session& session) {
    if (session.CaptureArea()) {
        std::this_thread::sleep_for(1s);
        Session::Run({"xdotool", "key", "Escape"});
        if (WaitUntil([] { return WindowShown(kWizardName); }, 20s)) {
            Session::Run({"xdotool", "key", "Escape"});
            WaitUntil([] { return !WindowShown(kWizardName); }, 20s);
        }
    }
}

// The probe while the program's own cropping wizard opens over the screen and is left with
// Escape: a large window of the same program shown again (the wizard's window is made at the
// first capture, before the measurement, and kept), so its buffer is one the X server has
// read before.
bool ProbeWizard(Session& session, StallProbe& probe, Phase& wizard) {
    probe.Start();
    const bool shown = OpenAndLeaveWizard(session);
    std::this_thread::sleep_for(500ms);
    wizard.Take(probe);
    return shown;
}

// The same probe while a 4K picture is opened in the editor with --edit, drawn on with the
// mouse, and flattened with Enter, until its upload has arrived. Baselines: the probe while
// the program is idle, and while it opens its cropping wizard over the screen (ProbeWizard).
// Goal: no answer over one frame.
void WindowStallsWhileEditing4kPicture(benchmark::State& state) {
    Session session;
    if (!Started(state, session)) {
        return;
    }
    // Requests without the program's tag: a bring-forward would raise the main window over
    // the editor the user draws in.
    StallProbe probe(session.SocketPath(), std::chrono::milliseconds(10), true);
    Phase idle{"idle"};
    Phase wizard{"wizard"};
    Phase editing{"editing"};
    size_t stored = 0;
    DismissFirstCaptureHint(session);
    for (auto _ : state) {
        ProbeIdle(probe, idle);
        if (!ProbeWizard(session, probe, wizard)) {
            state.SkipWithError("the cropping wizard did not open");
            break;
        }

        const auto start = Clock::now();
        probe.Start();
        std::string geometry;
        const bool opened = session.Edit() && WaitUntil(
                                                  [&] {
                                                      geometry = EditorGeometry(session);
                                                      return !geometry.empty();
                                                  },
                                                  20s);
        if (opened) {
            std::this_thread::sleep_for(300ms);  // the first paint
            DrawAndFinish(geometry);
            ++stored;
        }
        const bool arrived =
            opened &&
            WaitUntil([&] { return StoredPictures(session.PicturesFolder()) >= stored; }, 60s);
        std::this_thread::sleep_for(500ms);
        editing.Take(probe);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!arrived) {
            state.SkipWithError(opened ? "the edited picture did not arrive"
                                       : "the editor did not open");
            break;
        }
    }
    Report(state, idle);
    Report(state, wizard);
    Report(state, editing);
    state.counters["unanswered"] = idle.unanswered + wizard.unanswered + editing.unanswered;
}
BENCHMARK(WindowStallsWhileEditing4kPicture)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill::bench

BENCHMARK_MAIN();
