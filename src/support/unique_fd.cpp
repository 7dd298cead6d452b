/*
 * Closes the owned descriptor on reset, unless handed that same descriptor.
 */
#include "support/unique_fd.h"

#include <unistd.h>

namespace quill {

void UniqueFd::reset(int fd) {
    if (fd_ >= 0 && fd_ != fd) {
        ::close(fd_);
    }
    fd_ = fd;
}

}  // namespace quill
