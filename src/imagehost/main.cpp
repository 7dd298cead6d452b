// quill-imagehost --listen ADDRESS:PORT --data FOLDER [--key KEY]... [--key-file FILE]...
//                 [--public-url URL]
//                 [--latest-version N] [--max-bytes N]
// quill-imagehost --help | --version
#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "imagehost/image_host.h"
#include "imagehost/public_url.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/text_search.h"

namespace {

constexpr const char* kHelp =
    R"(Usage: quill-imagehost --data FOLDER [--listen ADDRESS:PORT] [--key KEY]...
                       [--key-file FILE]... [--public-url URL] [--latest-version N]
                       [--max-bytes N]
       quill-imagehost --help | --version

A small image host that speaks the Imgur and ImageShack upload interfaces, serves the
pictures it stored and their pages, offers their removal pages and answers the version
check of quill-uploader. GET /uploader.sxcu hands out an uploader file (.sxcu) for
this host; where keys are required, only to a request that shows one (X-Api-Key
header or ?key=KEY), and the file holds that key. The first line on standard
output is "listening on http://ADDRESS:PORT".

Options:
  --data FOLDER           keep records (imagehost.sqlite3) and pictures in FOLDER
  --listen ADDRESS:PORT   listen there (default 127.0.0.1:0; port 0 picks a free one)
  --key KEY               take only uploads that carry KEY; may be given again for
                          more keys (default: any key is taken)
  --key-file FILE         take the keys in FILE too, one a line ('#' starts a
                          comment line); keeps them off the command line, which
                          other users can read
  --public-url URL        build links from URL, the address clients reach the host
                          at (for a host behind a reverse proxy), such as
                          https://pics.example.org or https://example.org/pics;
                          http or https, no query or fragment (default: the
                          address each request was sent to, over http)
  --latest-version N      the version number the version check answers (default 252)
  --max-bytes N           the largest picture taken, in bytes (default 268435456)
  -h, --help              show this help and exit
  --version               show the version and exit

Exit status:
  0  stopped by SIGINT or SIGTERM
  1  could not start (the address is taken, the folder cannot be used)
  2  usage error: an unknown option, a missing or bad value, no --data
)";

constexpr const char* kVersion = "quill-imagehost 2.52\n";

enum class Request { Run, Help, Version, Usage };

struct Parsed {
    Request request = Request::Run;
    std::string error;  // Usage: what was wrong
};

Parsed Usage(std::string error) {
    return {Request::Usage, std::move(error)};
}

bool KnownWithValue(const std::string& arg) {
    return arg == "--listen" || arg == "--data" || arg == "--key" || arg == "--key-file" ||
           arg == "--public-url" || arg == "--latest-version" || arg == "--max-bytes";
}

// Adds the keys of a key file: one a line, blank lines and lines starting with '#' skipped.
// A file without any key is refused: it would leave the host taking any key.
std::string ReadKeyFile(const std::string& path, std::vector<std::string>& keys) {
    std::string bytes;
    try {
        bytes = quill::ReadFileBytes(path);
    } catch (const quill::FileError& e) {
        return e.what();
    }
    size_t found = 0;
    std::istringstream lines(bytes);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        keys.push_back(line);
        ++found;
    }
    return found == 0 ? "it holds no key" : std::string();
}

Parsed Parse(int argc, char** argv, quill::imagehost::HostConfig& c) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return {Request::Help, {}};
        }
        if (arg == "--version") {
            return {Request::Version, {}};
        }
        if (!KnownWithValue(arg)) {
            return Usage("unknown option '" + arg + "'");
        }
        if (i + 1 >= argc) {
            return Usage("option '" + arg + "' needs a value");
        }
        const std::string value = argv[++i];
        long long number = 0;
        bool good = true;
        if (arg == "--listen") {
            size_t colon = value.rfind(':');
            good = colon != std::string::npos &&
                   quill::ParseWholeInt64(value.substr(colon + 1), number) && number >= 0 &&
                   number <= 65535;
            if (good) {
                c.address = value.substr(0, colon);
                c.port = static_cast<int>(number);
            }
        } else if (arg == "--data") {
            c.dataFolder = value;
        } else if (arg == "--key") {
            c.keys.push_back(value);
        } else if (arg == "--key-file") {
            if (const std::string error = ReadKeyFile(value, c.keys); !error.empty()) {
                return Usage("bad key file '" + value + "': " + error);
            }
        } else if (arg == "--public-url") {
            const quill::imagehost::PublicUrl checked = quill::imagehost::CheckPublicUrl(value);
            if (!checked.error.empty()) {
                return Usage("bad value '" + value + "' for '--public-url': " + checked.error);
            }
            c.publicUrl = checked.base;
        } else if (arg == "--latest-version") {
            good = quill::ParseWholeInt64(value, number);
            c.latestVersion = number;
        } else {
            good = quill::ParseWholeInt64(value, number) && number > 0;
            c.maxPictureBytes = static_cast<uint64_t>(number);
        }
        if (!good) {
            return Usage("bad value '" + value + "' for '" + arg + "'");
        }
    }
    if (c.dataFolder.empty()) {
        return Usage("'--data FOLDER' is required");
    }
    return {Request::Run, {}};
}

}  // namespace

int main(int argc, char** argv) {
    quill::imagehost::HostConfig config;
    const Parsed parsed = Parse(argc, argv, config);
    switch (parsed.request) {
        case Request::Help:
            std::cout << kHelp;
            return 0;
        case Request::Version:
            std::cout << kVersion;
            return 0;
        case Request::Usage:
            std::cerr << "quill-imagehost: " << parsed.error
                      << "\nTry 'quill-imagehost --help' for more information.\n";
            return 2;
        case Request::Run:
            break;
    }
    // SIGINT and SIGTERM end the host cleanly: a thread waits for them and stops the server.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        quill::imagehost::ImageHost host(config);
        const int port = host.Bind();
        std::cout << "listening on http://" << config.address << ":" << port << std::endl;
        std::thread waiter([&] {
            int received = 0;
            sigwait(&signals, &received);
            host.Stop();
        });
        host.Run();
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
    } catch (const std::exception& e) {
        std::cerr << "quill-imagehost: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
