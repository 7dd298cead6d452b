#pragma once

#include <string>

#include "support/unique_fd.h"

namespace quill {

// The folder for the lock and the hand-over socket: $XDG_RUNTIME_DIR, else a private
// folder "/tmp/quill-uploader-<uid>" (created owner-only; refused when someone else owns
// it). Throws QuillError when no such folder can be had.
std::string RuntimeFolder();

// Marks the first running instance: an advisory lock (flock) on a file, held until the
// process ends, so it never goes stale. A process that finds it held is an extra instance.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& path);

    // True when another process holds the lock.
    bool extraInstance() const { return extra_; }

private:
    UniqueFd fd_;
    bool extra_ = false;
};

}  // namespace quill
