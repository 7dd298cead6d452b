// Figures for the headless upload against a faulty server: 1,000 pictures of the user's
// sent with `quill-uploader --upload` to a server that answers in turn 500, drops the
// connection after the request, drops it in the middle of the body, and answers well with a
// new link. Every good answer's link must be printed, in order; every file of the user must
// stay as it was; the program's peak memory is reported.
//   faulty_server_run [files, default 1000]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "imaging/png_codec.h"
#include "support/file_io.h"

// Declared here because `posix_spawn` below passes `environ` to the child, which carries over the
// XDG, TMPDIR and QUILL variables set just before the spawn.
extern char** environ;

namespace {

// Reads one request (headers, then as much of the body as `bodyBytes` allows, all when
// negative); false when the connection ended first.
bool ReadRequest(int fd, long bodyLimit) {
    // `data` gathers the headers and body over many `recv` calls, and `headerEnd` is the offset of
    // the blank line, set once that line has arrived.
    std::string data;
    char buffer[65536];
    size_t headerEnd = std::string::npos;
    long long length = 0;
    for (;;) {
        if (headerEnd != std::string::npos) {
            // Body bytes are what follows the 4-byte "\r\n\r\n". For example, with headers ending
            // at offset 200 and 1,204 bytes buffered, the body holds 1,000 bytes.
            const long long body = static_cast<long long>(data.size() - headerEnd - 4);
            // The request ends at Content-Length or, with a limit, at that many body bytes. One
            // `recv` can take up to 64 KiB, so a limit of 1000 stops after at least 1000 body
            // bytes, while the client is still sending.
            if (body >= length || (bodyLimit >= 0 && body >= bodyLimit)) {
                return true;
            }
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero means the peer closed and a negative value is an error; either way the request
        // ended before it was complete.
        if (n <= 0) {
            return false;
        }
        data.append(buffer, static_cast<size_t>(n));
        // The search runs only until the blank line is found, so Content-Length is parsed once. A
        // request without that header gets length 0, which makes the headers alone a complete
        // request.
        if (headerEnd == std::string::npos &&
            (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            const size_t at = data.find("Content-Length: ");
            length = at == std::string::npos ? 0 : std::atoll(data.c_str() + at + 16);
        }
    }
}

void SendAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        // `MSG_NOSIGNAL` keeps a client that has already hung up from raising SIGPIPE in this
        // process. A partial send moves `done` forward, and an error gives up without reporting.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

// The faulty server: request k gets answer k % 4.
class FaultyServer {
public:
    FaultyServer() {
        // The address is zero-initialised, so port 0 lets the kernel pick a free port, which
        // `getsockname` then reads back into `address`.
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        socklen_t size = sizeof address;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            std::perror("faulty server");
            std::exit(1);
        }
        // `port_` is set before the thread starts because `Serve` puts it into every good link.
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // Shutting the listening socket down makes the blocked `accept4` fail, so `Serve` returns and
    // `join` does not wait forever.
    ~FaultyServer() {
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        thread_.join();
    }
    int port() const { return port_; }
    // Holds the link of each 200 answer, in the order the answers were sent. `main` compares it
    // with the uploader's printed lines.
    const std::vector<std::string>& goodLinks() const { return goodLinks_; }

private:
    void Serve() {
        // `k` counts accepted connections, not complete requests. Connections 0, 4, 8 get the 500,
        // 1, 5, 9 are dropped after the request, 2, 6, 10 are dropped mid-body, and 3, 7, 11
        // succeed; connection 7 gets the link ".../i/7.png".
        for (int k = 0;; ++k) {
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                return;
            }
            switch (k % 4) {
                case 0:
                    // The 500 goes out only when the whole request arrived. A client that hung up
                    // early gets nothing.
                    if (ReadRequest(fd, -1)) {
                        SendAll(fd,
                                "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
                    }
                    break;
                case 1:
                    ReadRequest(fd, -1);  // then drop the connection without an answer
                    break;
                case 2:
                    ReadRequest(fd, 1000);  // drop it in the middle of the body
                    break;
                default:
                    if (ReadRequest(fd, -1)) {
                        const std::string link = "http://127.0.0.1:" + std::to_string(port_) +
                                                 "/i/" + std::to_string(k) + ".png";
                        std::string body = "<upload><links><original>";
                        body.append(link).append("</original><imgur_page>").append(link);
                        body.append(
                            "</imgur_page><delete_page>http://127.0.0.1/d</delete_page>"
                            "</links></upload>");
                        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " +
                                        std::to_string(body.size()) + "\r\n\r\n" + body);
                        // The link is recorded after the send is attempted, even if the send
                        // failed. Because `k` is in the link, every good link is distinct.
                        goodLinks_.push_back(link);
                    }
            }
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::vector<std::string> goodLinks_;
};

// Reads a whole file as bytes. A file that cannot be opened yields an empty string, so a missing
// output file counts as no lines.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    // Anything below 1, including a non-numeric argument that `atoi` reads as 0, becomes 1 file.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::string root =
        std::filesystem::temp_directory_path().string() + "/quill-faulty-server-run";
    // Clears whatever an earlier run left, so the counts cover this run only.
    std::filesystem::remove_all(root);
    for (const char* sub : {"/pictures", "/config", "/data", "/runtime", "/tmp"}) {
        std::filesystem::create_directories(root + sub);
    }
    // The temporary and runtime folders are owner-only (0700), the mode XDG requires of a runtime
    // directory.
    std::filesystem::permissions(root + "/tmp", std::filesystem::perms::owner_all);
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);

    // The user's pictures: small PNGs of noise, each different.
    std::mt19937 rng(5);
    std::vector<std::string> paths;
    std::vector<std::string> contents;
    for (int i = 0; i < count; ++i) {
        // A 64 x 48 bitmap with 3 bytes per pixel, filled from the generator. Seed 5 gives the
        // same pictures on every run.
        quill::Bitmap picture{64, 48, 3, quill::PixelBuffer(size_t{64} * 48 * 3)};
        for (uint8_t& b : picture.pixels) {
            b = static_cast<uint8_t>(rng());
        }
        paths.push_back(root + "/pictures/shot " + std::to_string(i) + ".png");
        // The encoded bytes are kept so each file can be compared byte for byte once the upload
        // ends.
        contents.push_back(quill::EncodePng(picture));
        quill::WriteFileAtomic(paths.back(), contents.back());
    }
    // Modification times are also recorded, so a file rewritten with identical bytes still counts
    // as touched.
    std::vector<std::filesystem::file_time_type> times;
    times.reserve(paths.size());
    for (const std::string& p : paths) {
        times.push_back(std::filesystem::last_write_time(p));
    }

    // The server starts before the spawn because its port goes into QUILL_IMGUR_API_HOST.
    FaultyServer server;
    std::vector<std::string> args = {QUILL_UPLOADER_PATH, "--upload", "--service", "imgur"};
    args.insert(args.end(), paths.begin(), paths.end());
    std::vector<char*> argv2;
    argv2.reserve(args.size() + 1);
    // The `argv2` pointers point into the strings in `args`, so `args` must stay unchanged until
    // the spawn. The trailing null ends the list.
    for (std::string& a : args) {
        argv2.push_back(a.data());
    }
    argv2.push_back(nullptr);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    ::setenv("QUILL_IMGUR_API_HOST", ("127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
    ::setenv("QUILL_IMGUR_API_KEY", "0123456789abcdef0123456789abcdef", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout goes to out.txt and its stderr to err.txt. The links are read from the
    // first, the send errors from the second.
    posix_spawn_file_actions_addopen(&actions, 1, (root + "/out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (root + "/err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    // `posix_spawn` does no PATH search, so `argv2[0]` must be the uploader's full path.
    if (posix_spawn(&pid, argv2[0], &actions, nullptr, argv2.data(), environ) != 0) {
        std::perror("posix_spawn");
        return 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // `wait4` fills `usage` with the child's own resources. On Linux `ru_maxrss` is in KiB, hence
    // the division by 1024 to get MiB.
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<std::string> printed;
    std::istringstream out(Slurp(root + "/out.txt"));
    for (std::string line; std::getline(out, line);) {
        printed.push_back(line);
    }
    size_t untouched = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        // A file counts as untouched only when it still exists, holds the same bytes and keeps the
        // same modification time.
        untouched += std::filesystem::exists(paths[i]) && Slurp(paths[i]) == contents[i] &&
                             std::filesystem::last_write_time(paths[i]) == times[i]
                         ? 1
                         : 0;
    }
    const std::string errors = Slurp(root + "/err.txt");
    size_t sendErrors = 0;
    // Each match of "Send Error: " in stderr counts once. `++at` restarts the search just past the
    // start of the match.
    for (size_t at = 0; (at = errors.find("Send Error: ", at)) != std::string::npos; ++at) {
        ++sendErrors;
    }
    // Vector equality needs the same count, the same order and the same text. Any extra line on
    // stdout makes it fail.
    const bool inOrder = printed == server.goodLinks();
    // A child ended by a signal shows exit status -1.
    std::printf(
        "%d files in %.1f s: exit status %d; good answers %zu, links printed %zu (%s); "
        "send errors reported %zu; user files untouched %zu of %zu; peak memory %.1f MiB\n",
        count, seconds, WIFEXITED(status) ? WEXITSTATUS(status) : -1, server.goodLinks().size(),
        printed.size(), inOrder ? "all, in order" : "NOT the good links in order", sendErrors,
        untouched, paths.size(), static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::filesystem::remove_all(root);
    // The send errors and peak memory are only reported. The exit code depends on the links being
    // in order and every file being untouched.
    return inOrder && untouched == paths.size() ? 0 : 1;
}
