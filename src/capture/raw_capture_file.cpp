/*
 * Writes captures to new files without copying their pixels. A 54-byte bitmap header built here
 * and the grab buffer's own rows go out through one gathered write. File creates the target with
 * CreateNewFile, repeats writev until every piece is written, and removes a file that was never
 * closed. WriteRawCapture checks the crop and lays out the pieces; WriteCaptureFile writes a byte
 * string the same way.
 */
#include "capture/raw_capture_file.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <vector>

#include "imaging/temp_folder.h"
#include "support/bitmap.h"
#include "support/unique_fd.h"

namespace quill {

namespace {

// The 14-byte bitmap file header followed by the 40-byte information header.
constexpr size_t kHeaderSize = 54;

// Little-endian, low byte first: 0x0102 in 2 bytes gives 0x02, 0x01.
void PutLe(std::array<uint8_t, kHeaderSize>& out, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
    }
}

std::array<uint8_t, kHeaderSize> Header(int width, int height) {
    // Example: 100 x 50 pixels gives 20000 bytes of pixels and a file size of 20054.
    const auto dataSize =
        static_cast<uint32_t>(static_cast<uint64_t>(width) * 4 * static_cast<uint64_t>(height));
    std::array<uint8_t, kHeaderSize> h{};
    h[0] = 'B';
    h[1] = 'M';
    PutLe(h, 2, static_cast<uint32_t>(kHeaderSize) + dataSize, 4);
    PutLe(h, 10, kHeaderSize, 4);
    // Size of the information header, 40; the compression field at offset 30 stays zero, meaning
    // uncompressed.
    PutLe(h, 14, 40, 4);
    PutLe(h, 18, static_cast<uint32_t>(width), 4);
    PutLe(h, 22, static_cast<uint32_t>(-height), 4);  // negative: rows top to bottom
    PutLe(h, 26, 1, 2);
    PutLe(h, 28, 32, 2);
    PutLe(h, 34, dataSize, 4);
    PutLe(h, 38, 2835, 4);  // 72 dpi
    PutLe(h, 42, 2835, 4);
    return h;
}

// A new file, never one that exists: two captures named alike (the same second) each keep
// their own bytes.
class File {
public:
    explicit File(const std::string& path) : path_(path), fd_(CreateNewFile(path_, 0600)) {}
    // A still-valid descriptor means Close was never reached.
    ~File() {
        if (fd_.valid()) {
            fd_.reset();
            ::unlink(path_.c_str());  // only reached when the write failed
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Writes all of `parts`, resuming after short writes.
    void Write(std::vector<iovec>& parts) {
        size_t first = 0;
        while (first < parts.size()) {
            // writev accepts at most IOV_MAX pieces a call, and a tall crop written one piece per
            // row can exceed that.
            const int count = static_cast<int>(std::min<size_t>(parts.size() - first, IOV_MAX));
            ssize_t done = ::writev(fd_.get(), parts.data() + first, count);
            if (done < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw FileError(path_, errno);
            }
            // Skips the pieces written in full. Example: pieces of 54 and 400 bytes with 200
            // written: the first goes, 146 bytes remain to count against the second.
            while (first < parts.size() && static_cast<size_t>(done) >= parts[first].iov_len) {
                done -= static_cast<ssize_t>(parts[first].iov_len);
                ++first;
            }
            // A piece written in part moves its start forward; in the example the second piece
            // then begins 146 bytes in, with 254 bytes left.
            if (done > 0) {
                parts[first].iov_base = static_cast<uint8_t*>(parts[first].iov_base) + done;
                parts[first].iov_len -= static_cast<size_t>(done);
            }
        }
    }

    // Returns the path written.
    std::string Close() {
        // Releasing first keeps the destructor from removing the finished file; a failed close
        // still removes it.
        if (::close(fd_.release()) != 0) {
            const int error = errno;
            ::unlink(path_.c_str());
            throw FileError(path_, error);
        }
        return path_;
    }

private:
    std::string path_;
    UniqueFd fd_;
};

}  // namespace

std::string WriteRawCapture(const std::string& path, const ScreenPixels& picture,
                            const Rect& crop) {
    // A crop that is not wholly inside the picture throws before any file is made.
    if (!Rect{0, 0, picture.width, picture.height}.Contains(crop)) {
        throw CaptureError("the crop lies outside the grabbed picture");
    }
    CheckPictureSize(crop.width, crop.height, 4);
    std::array<uint8_t, kHeaderSize> header = Header(crop.width, crop.height);
    const size_t rowBytes = static_cast<size_t>(crop.width) * 4;
    std::vector<iovec> parts;
    // One piece for the header, and at most one for each row.
    parts.reserve(static_cast<size_t>(crop.height) + 1);
    parts.push_back({header.data(), header.size()});
    // A crop as wide as the picture with tightly packed rows is one block.
    if (rowBytes == picture.stride) {
        // iovec takes a non-const pointer; writev only reads from it.
        parts.push_back({const_cast<uint8_t*>(picture.Row(crop.y)),
                         rowBytes * static_cast<size_t>(crop.height)});
    } else {
        for (int y = crop.y; y < crop.Bottom(); ++y) {
            parts.push_back(
                {const_cast<uint8_t*>(picture.Row(y)) + static_cast<size_t>(crop.x) * 4, rowBytes});
        }
    }
    // The file is created only once the pieces are ready, so an earlier throw leaves nothing on
    // disk.
    File file(path);
    file.Write(parts);
    return file.Close();
}

std::string WriteCaptureFile(const std::string& path, std::string_view bytes) {
    // The whole string is one piece; the same loop handles short writes.
    std::vector<iovec> parts{{const_cast<char*>(bytes.data()), bytes.size()}};
    File file(path);
    file.Write(parts);
    return file.Close();
}

}  // namespace quill
