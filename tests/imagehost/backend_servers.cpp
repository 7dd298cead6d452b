/*
 * Starts the outside services the image host's tests run against: a loopback listener that never
 * answers, a private PostgreSQL server and an s3rver process. PostgresServer finds the installed
 * programs, runs initdb into a fresh temporary folder (handed to nobody when the tests run as
 * root), then Start runs pg_ctl on a chosen port; Stop, Start, Freeze and Thaw later act on that
 * same folder and port. S3Server launches s3rver on port 0 and reads the port it actually took
 * from its output. Either class puts what went wrong into skipReason, so a test can skip rather
 * than fail.
 */
#include "backend_servers.h"

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/wait.h"

namespace quill::testing {

namespace {

// mkdtemp replaces the six X's in place, so "quill-pg-" yields a new folder such as /tmp/quill-pg-
// followed by six random characters; an empty string means it could not be made.
std::string MakeFolder(const char* pattern) {
    std::string path = "/tmp/" + std::string(pattern) + "XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) {
        return {};
    }
    return path;
}

// Majors 15, 16 and 17 are tried in that order and the first folder holding an executable pg_ctl
// wins; an empty result becomes the constructor's skip reason.
std::string FindPostgresPrograms() {
    for (const char* bin : {"/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/16/bin",
                            "/usr/lib/postgresql/17/bin"}) {
        if (::access((std::string(bin) + "/pg_ctl").c_str(), X_OK) == 0) {
            return bin;
        }
    }
    return {};
}

}  // namespace

// Binding to port 0 lets the system choose a port, which getsockname then reads back; the socket
// is closed before returning, so the port is only known to be free at that moment, and -1 comes
// back if bind or getsockname failed.
int FreeLocalPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(s);
    return port;
}

// port_ keeps its -1 unless bind, listen and getsockname all succeed.
SilentPort::SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Never accepted: the system completes connections into the backlog and holds what
    // they send.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(fd_, 512) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port_ = ntohs(address.sin_port);
    }
}

SilentPort::~SilentPort() {
    ::close(fd_);
}

PostgresServer::PostgresServer(bool durable) : bin_(FindPostgresPrograms()), durable_(durable) {
    if (bin_.empty()) {
        skipReason = "PostgreSQL's server programs are not installed (run scripts/setup)";
        return;
    }
    folder_ = MakeFolder("quill-pg-");
    // PostgreSQL will not run as root, so under root the folder is given to nobody, who must be
    // able to write the data folder into it.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            skipReason = "cannot hand a folder to the user nobody";
            return;
        }
    }
    std::vector<std::string> initdb = {
        "-D", folder_ + "/data", "-U", "quill", "--auth=trust", "-E", "UTF8"};
    // initdb's -N skips syncing its files to disk, which only the durable server needs.
    if (!durable_) {
        initdb.push_back("-N");
    }
    const std::string out = RunAsOwner(bin_ + "/initdb", initdb);
    // Success is judged by the data folder's PG_VERSION file rather than by an exit status, and
    // initdb's output is kept in the skip reason.
    if (!std::filesystem::exists(folder_ + "/data/PG_VERSION")) {
        skipReason = "initdb failed: " + out;
        return;
    }
    Start();
}

// folder_ is empty when the programs were missing, so there is nothing to stop. Thawing comes
// first because a server halted by SIGSTOP cannot act on pg_ctl's stop.
PostgresServer::~PostgresServer() {
    if (!folder_.empty()) {
        Thaw();
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

// Under root the command becomes setpriv dropping to nobody and nogroup, then env changing into
// folder_ before running the program with the same arguments. It waits up to 60 seconds and
// returns standard output followed by standard error.
std::string PostgresServer::RunAsOwner(const std::string& program,
                                       const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    std::string command = program;
    if (::geteuid() == 0) {
        // From the server's own folder: the test's working folder may be closed to nobody.
        all = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "env", "--chdir=" + folder_,
               program};
        all.insert(all.end(), args.begin(), args.end());
        command = "setpriv";
    }
    ChildProcess child(command, all);
    child.WaitForExit(std::chrono::seconds(60));
    return child.Output() + child.Errors();
}

void PostgresServer::Start() {
    // A restart keeps its port, so addresses handed out stay good.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The first start picks a port; a retry picks a new one in case another process took the
        // chosen port in the meantime.
        if (port_ == 0 || attempt > 0) {
            port_ = FreeLocalPort();
        }
        // -w makes pg_ctl wait for the server to be up; its Unix sockets go into folder_, fsync is
        // turned off unless durable, and up to 200 connections are allowed.
        RunAsOwner(bin_ + "/pg_ctl",
                   {"start", "-w", "-D", folder_ + "/data", "-l", folder_ + "/log", "-o",
                    "-c listen_addresses=127.0.0.1 -c unix_socket_directories=" + folder_ +
                        (durable_ ? "" : " -c fsync=off") + " -c max_connections=200 -p " +
                        std::to_string(port_)});
        // A postmaster.pid in the data folder is taken as a started server.
        if (std::filesystem::exists(folder_ + "/data/postmaster.pid")) {
            return;
        }
    }
    skipReason = "PostgreSQL did not start; see " + folder_ + "/log";
}

void PostgresServer::Stop() {
    // Immediate mode stops at once, without a clean shutdown.
    RunAsOwner(bin_ + "/pg_ctl", {"stop", "-w", "-m", "immediate", "-D", folder_ + "/data"});
}

void PostgresServer::SignalAll(int signal) {
    // The server's first line in postmaster.pid; its children (the connections' processes
    // and its helpers) are found by their parent.
    pid_t server = 0;
    // Reads only the first number of the file; a missing file leaves server at 0 and nothing is
    // signalled.
    std::ifstream(folder_ + "/data/postmaster.pid") >> server;
    if (server <= 0) {
        return;
    }
    ::kill(server, signal);
    // Entries of /proc that are not processes have no stat file, so the line stays empty and is
    // skipped; only direct children of the server are signalled.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (name) state ppid ...: the name may hold spaces, so read after its ')'.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == server) {
            ::kill(std::stoi(entry.path().filename().string()), signal);
        }
    }
}

void PostgresServer::Freeze() {
    SignalAll(SIGSTOP);
}

void PostgresServer::Thaw() {
    SignalAll(SIGCONT);
}

// The user quill is the one initdb made with -U, and trust authentication means no password is
// needed.
std::string PostgresServer::Url() const {
    return "postgresql://quill@127.0.0.1:" + std::to_string(port_) + "/postgres";
}

S3Server::S3Server(const std::string& bucket) : bucket_(bucket) {
    // QUILL_S3RVER_PATH comes from the build definitions.
    const std::string program = QUILL_S3RVER_PATH;
    if (::access(program.c_str(), X_OK) != 0) {
        skipReason = "s3rver is not installed at " + program + " (run scripts/setup)";
        return;
    }
    folder_ = MakeFolder("quill-s3-");
    process_ = std::make_unique<ChildProcess>(
        program, std::vector<std::string>{"-d", folder_, "-a", "127.0.0.1", "-p", "0",
                                          "--configure-bucket", bucket_});
    const std::string marker = "listening on 127.0.0.1:";
    if (!WaitUntil([&] { return process_->Output().find(marker) != std::string::npos; },
                   std::chrono::seconds(30))) {
        skipReason = "s3rver did not start: " + process_->Errors();
        return;
    }
    const std::string out = process_->Output();
    port_ = std::atoi(out.c_str() + out.find(marker) + marker.size());
}

S3Server::~S3Server() {
    // The process is let go before its data folder is removed.
    process_.reset();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

imagehost::S3Settings S3Server::Settings(const std::string& prefix,
                                         const std::string& spool) const {
    imagehost::S3Settings s;
    s.endpoint = Endpoint();
    s.bucket = bucket_;
    s.prefix = prefix;
    // The key id and secret are both S3RVER, the key s3rver accepts.
    s.credentials = {"S3RVER", "S3RVER", "", "us-east-1"};
    s.spoolFolder = spool;
    return s;
}

// These are the variable names the AWS SDKs read, carrying the same endpoint, key and region as
// Settings.
void S3Server::Export() const {
    ::setenv("AWS_ENDPOINT_URL", Endpoint().c_str(), 1);
    ::setenv("AWS_ACCESS_KEY_ID", "S3RVER", 1);
    ::setenv("AWS_SECRET_ACCESS_KEY", "S3RVER", 1);
    ::setenv("AWS_REGION", "us-east-1", 1);
}

}  // namespace quill::testing
