#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/waiter.h"

namespace quill {

// Saves a file's new contents atomically (temporary name, sync, rename) on a worker thread
// while the program runs, so a slow disk never stalls the window; synchronous for the
// caller, whose thread gets any error. Saves may overlap (one started by an event during
// another's wait): the file always ends up with the contents of the save started last.
class FileSaver {
public:
    // `waiter` null: saved on the caller's thread.
    explicit FileSaver(Waiter* waiter) : waiter_(waiter), landing_(std::make_unique<Landing>()) {}

    void Save(const std::string& path, std::string bytes, unsigned mode = 0644);
    // Moves the file at `path` aside under a free name, where saves are written (a damaged
    // file before it is replaced); returns the new name, empty when there was no file.
    std::string KeepAside(const std::string& path);

private:
    struct Landing {
        std::mutex mutex;
        uint64_t newest = 0;  // the newest save written
    };

    Waiter* waiter_;
    uint64_t started_ = 0;              // the caller's thread only
    std::unique_ptr<Landing> landing_;  // apart, so the saver (and its owner) can move
};

}  // namespace quill
