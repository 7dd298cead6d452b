#pragma once

#include <string>
#include <thread>

#include "fixtures/user_dirs.h"
#include "imagehost/image_host.h"

namespace quill::testing {

// A real image host on 127.0.0.1 and a free port, with its data in the test's folders.
class ImageHostTest : public UserDirsTest {
public:
    // A PNG signature followed by `extra` bytes: enough for the host to take it.
    static std::string Png(size_t extra) {
        std::string bytes("\x89PNG\r\n\x1a\n", 8);
        for (size_t i = 0; i < extra; ++i) {
            bytes += static_cast<char>(i * 31);
        }
        return bytes;
    }

protected:
    void StartHost(imagehost::HostConfig config = {}) {
        config.address = "127.0.0.1";
        config.port = 0;
        config.dataFolder = dirs_.dataHome() + "/host";
        host_ = std::make_unique<imagehost::ImageHost>(config);
        port_ = host_->Bind();
        thread_ = std::thread([this] { host_->Run(); });
    }
    void TearDown() override {
        if (host_) {
            host_->Stop();
            thread_.join();
        }
    }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

    std::unique_ptr<imagehost::ImageHost> host_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace quill::testing
