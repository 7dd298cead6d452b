#pragma once

#include <string>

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
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another process holds the lock.
    bool extraInstance() const { return extra_; }

private:
    int fd_ = -1;
    bool extra_ = false;
};

}  // namespace quill
