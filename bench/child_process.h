#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quill::bench {

// Starts `args` (args[0] a path, or a name looked up in PATH) with the benchmark's
// environment; its standard output goes to `out`, its standard error to `err` (inherited
// when empty). Gives -1 when the program cannot be started.
pid_t Spawn(std::vector<std::string> args, const std::string& out = "/dev/null",
            const std::string& err = "");

// Ends a program started by Spawn (SIGTERM) and waits for it; nothing for -1.
void End(pid_t pid);

struct Host {
    pid_t pid = -1;
    int port = 0;
};

// Starts the image host `program` on a free loopback port with its data in `data` and
// reads the port from the first line it prints (to `out`). Ends the benchmark when the
// host does not start.
Host StartHost(const std::string& program, const std::string& data, const std::string& out);

}  // namespace quill::bench
