/*
 * Computes the SHA-256 of a file by streaming its bytes through an OpenSSL digest context in 64
 * KiB reads. The raw digest is then turned into text by HexText.
 */
#include "annotate/file_digest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "support/errors.h"
#include "support/hex.h"
#include "support/unique_fd.h"

namespace quill {

namespace {
// Deleter for the unique_ptr below, so the digest context is freed on every exit, including each
// throw.
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
}  // namespace

std::string Sha256OfFile(const std::string& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        throw FileError(path, errno);
    }
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw QuillError("SHA-256 is not available");
    }
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
        // A read cut short by a signal is retried rather than reported as a failure.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw FileError(path, errno);
        }
        // Zero means end of file. An empty file is read once and yields the digest of no bytes.
        if (n == 0) {
            break;
        }
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(n));
    }
    // EVP_DigestFinal_ex sets `length` to the digest's size, 32 bytes for SHA-256, which is how
    // many bytes HexText reads.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &length);
    return HexText({reinterpret_cast<const char*>(digest.data()), length});
}

}  // namespace quill
