/*
 * Each save takes the next number from started_; its write, run off-thread through the waiter or
 * inline, takes the landing's lock and does nothing when a higher-numbered save has already
 * landed.
 */
#include "platform/file_saver.h"

#include "support/file_io.h"
#include "support/keep_aside.h"

namespace quill {

void FileSaver::Save(const std::string& path, std::string bytes, unsigned mode) {
    // Example: saves 1 and 2 overlap and 2 writes first; newest becomes 2, so save 1 then returns
    // without writing.
    const uint64_t save = ++started_;
    auto write = [&, save] {
        std::lock_guard lock(landing_->mutex);
        if (save < landing_->newest) {
            return;  // a later save, which reached the worker first, holds newer contents
        }
        WriteFileAtomic(path, bytes, mode);
        landing_->newest = save;
    };
    if (waiter_ != nullptr) {
        waiter_->RunOffThread(write);
    } else {
        write();
    }
}

std::string FileSaver::KeepAside(const std::string& path) {
    if (waiter_ == nullptr) {
        return quill::KeepAside(path);
    }
    return waiter_->RunOffThread([&] { return quill::KeepAside(path); });
}

}  // namespace quill
