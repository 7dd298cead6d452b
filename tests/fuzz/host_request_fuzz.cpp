// Arbitrary bytes as one connection's requests to the image host: request lines, headers,
// raw and multipart upload bodies, pages. The host's data lives in a folder in /dev/shm
// that is started afresh now and then, so stored pictures do not pile up.
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "imagehost/image_host.h"

namespace {

// A new folder, in memory where possible (the code under test flushes its saves to disk),
// removed when the fuzzer exits.
std::string FreshFolder() {
    static std::string made;
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string name = std::string(base) + "/quill-host-fuzz-XXXXXX";
        if (::mkdtemp(name.data()) != nullptr) {
            made = name;
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(made, ignored);
            });
            return name;
        }
    }
    std::abort();
}

// The request bytes to read; what the host answers is dropped.
class BytesStream : public httplib::Stream {
public:
    BytesStream(const uint8_t* data, size_t size)
        : data_(reinterpret_cast<const char*>(data)), size_(size) {}
    bool is_readable() const override { return offset_ < size_; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, size_ - offset_);
        std::memcpy(ptr, data_ + offset_, n);
        offset_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8080;
    }
    socket_t socket() const override { return -1; }

private:
    const char* data_;
    size_t size_;
    size_t offset_ = 0;
};

struct Host {
    std::string folder;
    std::unique_ptr<quill::imagehost::ImageHost> host;
    int runs = 0;

    Host() { folder = FreshFolder(); }
    quill::imagehost::ImageHost& Get() {
        if (!host || ++runs % 500 == 0) {
            host.reset();
            std::filesystem::remove_all(folder + "/data");
            quill::imagehost::HostConfig config;
            config.dataFolder = folder + "/data";
            config.maxPictureBytes = 64 * 1024;
            host = std::make_unique<quill::imagehost::ImageHost>(config);
        }
        return *host;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Host host;
    BytesStream stream(data, size);
    host.Get().ServeStream(stream);
    return 0;
}
