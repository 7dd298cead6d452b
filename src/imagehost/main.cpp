// quill-imagehost --listen ADDRESS:PORT --data FOLDER [--key KEY]... [--latest-version N]
//                 [--max-bytes N]
#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "imagehost/image_host.h"
#include "support/text_search.h"

namespace {

constexpr const char* kUsage =
    "usage: quill-imagehost --listen ADDRESS:PORT --data FOLDER [--key KEY]... "
    "[--latest-version N] [--max-bytes N]\n";

bool Parse(int argc, char** argv, quill::imagehost::HostConfig& c) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        long long number = 0;
        if (arg == "--listen") {
            size_t colon = value.rfind(':');
            if (colon == std::string::npos ||
                !quill::ParseWholeInt64(value.substr(colon + 1), number) || number < 0 ||
                number > 65535) {
                return false;
            }
            c.address = value.substr(0, colon);
            c.port = static_cast<int>(number);
        } else if (arg == "--data") {
            c.dataFolder = value;
        } else if (arg == "--key") {
            c.keys.push_back(value);
        } else if (arg == "--latest-version" && quill::ParseWholeInt64(value, number)) {
            c.latestVersion = number;
        } else if (arg == "--max-bytes" && quill::ParseWholeInt64(value, number) && number > 0) {
            c.maxPictureBytes = static_cast<uint64_t>(number);
        } else {
            return false;
        }
    }
    return !c.dataFolder.empty();
}

}  // namespace

int main(int argc, char** argv) {
    quill::imagehost::HostConfig config;
    if (!Parse(argc, argv, config)) {
        std::cerr << kUsage;
        return 2;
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
