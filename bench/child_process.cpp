/*
 * Starts child programs with posix_spawnp, sending their output streams to files, and stops them
 * with SIGTERM followed by waitpid. StartHost spawns the image host on an ephemeral loopback port,
 * then polls the host's output file until it can read the port number.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace quill::bench {

// `args` is taken by value so that its strings can supply the writable char* entries of argv,
// which must end in nullptr.
pid_t Spawn(std::vector<std::string> args, const std::string& out, const std::string& err) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!err.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void End(pid_t pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
}

Host StartHost(const std::string& program, const std::string& data, const std::string& out) {
    Host host;
    host.pid = Spawn({program, "--listen", "127.0.0.1:0", "--data", data}, out);
    for (int i = 0; host.pid > 0 && i < 500 && host.port == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::string line;
        if (std::getline(in, line) && line.rfind(':') != std::string::npos) {
            host.port = std::atoi(line.substr(line.rfind(':') + 1).c_str());
        }
    }
    // The port is also 0 when the spawn failed (pid -1), so both failures end the whole process.
    if (host.port == 0) {
        std::fprintf(stderr, "the image host did not start\n");
        std::exit(1);
    }
    return host;
}

}  // namespace quill::bench
