/*
 * Keeps each produced file's original picture and edit state in a private folder, so the edit can
 * be reopened from that file. Keep writes original.png and document.json into a ".new-" staging
 * folder, then renames it to the SHA-256 of the produced file. Find hashes a file and reads that
 * folder back, checking the recorded hash and picture size. Expire and ForgetAll remove old or all
 * entries. FolderUsable guards each operation, and clock_ supplies the time for kept stamps and
 * expiry.
 */
#include "annotate/edit_archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "annotate/edit_archive_readme.h"
#include "annotate/edit_record.h"
#include "annotate/file_digest.h"
#include "imaging/png_codec.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/hex.h"
#include "support/paths.h"

namespace quill {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDocumentFile = "document.json";
constexpr const char* kPictureFile = "original.png";
constexpr const char* kReadmeFile = "README.md";
constexpr std::string_view kStagingPrefix = ".new-";
// 16 MiB: a larger document.json is refused before it is read.
constexpr uintmax_t kLargestDocument = uintmax_t{16} << 20;
// A folder being written is left this long before it counts as left over by a crash.
constexpr auto kStagingLifetime = std::chrono::hours(24);

// Only names of 64 lowercase hex digits, a SHA-256 in hex, count as documents; Expire and
// ForgetAll leave other names such as README.md alone.
bool DocumentName(const std::string& name) {
    return name.size() == 64 && IsLowerHex(name);
}

// "/" stays "/", and "a//" becomes "a". lstat then looks at the entry itself, not through a
// trailing slash at what a link points to.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Converted to system_clock so it can be compared with clock_. On error it returns the maximum
// time point, which is never older than a cutoff, so that entry is never removed for its age.
std::chrono::system_clock::time_point ModifiedAt(const fs::path& path) {
    std::error_code ec;
    const fs::file_time_type modified = fs::last_write_time(path, ec);
    if (ec) {
        return std::chrono::system_clock::time_point::max();  // unknown: not old
    }
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(modified));
}

// document.json of an edit, refused when past any size an edit reaches.
std::string ReadDocument(const std::string& path) {
    // The size is checked before reading, so a huge file is never loaded. A missing file counts as
    // Corrupt.
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        throw QuillError("damaged: document.json is missing", ErrorKind::Corrupt);
    }
    if (size > kLargestDocument) {
        throw QuillError("damaged: document.json is too large", ErrorKind::TooLarge);
    }
    return ReadFileBytes(path);
}

// Uses the record's own kept time when it can be read and holds one. Otherwise it falls back to
// the folder's modification time.
std::chrono::system_clock::time_point KeptAt(const fs::path& folder) {
    try {
        if (const std::optional<int64_t> seconds =
                KeptAtOf(ReadDocument((folder / kDocumentFile).string()))) {
            return std::chrono::system_clock::time_point(std::chrono::seconds(*seconds));
        }
    } catch (const QuillError&) {
        // Unreadable: the folder's own time stands in.
    }
    return ModifiedAt(folder);
}

// Missing or not a regular file means Corrupt. Decode errors are thrown again as Corrupt with the
// cause kept in the message. The size must match the one in the record.
Bitmap ReadPicture(const std::string& path, Size expected) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        throw QuillError("damaged: original.png is missing", ErrorKind::Corrupt);
    }
    Bitmap picture;
    try {
        picture = DecodePng(ReadFileBytes(path));
    } catch (const QuillError& e) {
        throw QuillError(std::string("damaged: original.png: ") + e.what(), ErrorKind::Corrupt);
    }
    if (picture.width != expected.width || picture.height != expected.height) {
        throw QuillError("damaged: original.png is not the picture the edit was made on",
                         ErrorKind::Corrupt);
    }
    return picture;
}

// mkdtemp needs a writable, NUL-terminated buffer; it replaces the XXXXXX and creates the folder
// with mode 0700. Because folder_ ends in '/', the staging folder lands inside it.
std::string MakeStagingFolder(const std::string& folder) {
    std::string pattern = folder + std::string(kStagingPrefix) + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw FileError(pattern, errno);
    }
    return buffer.data();
}

}  // namespace

// folder_ always ends in '/', so names are appended to it directly.
EditArchive::EditArchive(const std::string& folder, Clock clock)
    : folder_(WithTrailingSlash(folder)), clock_(std::move(clock)) {}

// Present, a directory (not a link), this user's and closed to others: true. Absent: false.
// Anything else is refused: what lies there is not to be trusted or written into.
bool EditArchive::FolderUsable() const {
    // Any lstat failure other than ENOENT throws.
    const std::string folder = WithoutTrailingSlash(folder_);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return false;
        }
        throw FileError(folder, errno);
    }
    // Any group or other permission bit refuses the folder.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 0077) != 0) {
        throw FileError(folder, "not a private folder of this user");
    }
    return true;
}

void EditArchive::MakeFolder() const {
    const std::string folder = WithoutTrailingSlash(folder_);
    std::error_code ec;
    // Errors making the parents are ignored; mkdir reports the real failure. EEXIST is accepted so
    // an existing folder is reused.
    fs::create_directories(fs::path(folder).parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw FileError(folder, errno);
    }
    // A folder of this user's that others may enter is closed to them; a link or another's
    // folder is refused below.
    struct stat info {};
    // Only this user's own directory is tightened, and the chmod result is not checked.
    // FolderUsable then throws for anything still wrong.
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 0077) != 0) {
        ::chmod(folder.c_str(), 0700);
    }
    FolderUsable();
    const std::string readme = folder_ + kReadmeFile;
    // The README is rewritten only when it is missing or differs.
    if (!fs::exists(readme, ec) || ReadFileBytes(readme) != kEditArchiveReadme) {
        WriteFileAtomic(readme, kEditArchiveReadme, 0600, Flush::No);
    }
}

void EditArchive::Keep(const EditDocument& document, const std::string& produced, int keepDays) {
    // Zero or fewer days keeps nothing, and Expire then removes every document.
    if (keepDays <= 0) {
        Expire(keepDays);
        return;
    }
    // document.original must not be null.
    const Bitmap& original = *document.original;
    EditRecord record;
    record.state = document.state;
    // An empty crop is stored as the whole picture, so the record always holds an explicit crop.
    if (record.state.crop.Empty()) {
        record.state.crop = {0, 0, original.width, original.height};
    }
    record.picture = {original.width, original.height};
    // The hash of the produced file's current bytes names the entry, so Find on the same bytes
    // finds it. Two files with the same bytes share one entry, and the later Keep replaces it.
    record.producedPath = fs::absolute(produced).lexically_normal().string();
    record.producedSha256 = Sha256OfFile(produced);
    record.keptAt =
        std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch()).count();
    // Written whole into a folder of its own first, so a document is never seen half made.
    MakeFolder();
    const std::string staging = MakeStagingFolder(folder_);
    try {
        WriteFileAtomic(staging + "/" + kPictureFile, EncodePng(original), 0600, Flush::No);
        WriteFileAtomic(staging + "/" + kDocumentFile, EditRecordJson(record), 0600, Flush::No);
        const std::string target = folder_ + record.producedSha256;
        // Any old entry is removed first so the rename can take its name. If the process stops
        // between the two steps, no entry is left for this hash.
        fs::remove_all(target);
        fs::rename(staging, target);
    } catch (const fs::filesystem_error& e) {
        std::error_code ec;
        fs::remove_all(staging, ec);
        throw FileError(e.path1().string(), e.code().message());
    } catch (const QuillError&) {
        std::error_code ec;
        fs::remove_all(staging, ec);
        throw;
    }
    // Expiry runs after every Keep.
    Expire(keepDays);
}

// An unusable or absent folder, or a file that cannot be hashed, gives nullopt. A damaged entry
// throws.
std::optional<EditDocument> EditArchive::Find(const std::string& path) const {
    if (!FolderUsable()) {
        return std::nullopt;
    }
    std::string hash;
    try {
        hash = Sha256OfFile(path);
    } catch (const FileError&) {
        return std::nullopt;  // whoever opens it says why
    }
    const std::string folder = folder_ + hash;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw FileError(folder, errno);
    }
    // lstat does not follow links, so a link here is refused as well.
    if (!S_ISDIR(info.st_mode)) {
        throw QuillError("damaged: the kept edit is not a folder", ErrorKind::Corrupt);
    }
    EditRecord record = ParseEditRecord(ReadDocument(folder + "/" + kDocumentFile));
    // The record must name the same hash as its folder.
    if (record.producedSha256 != hash) {
        throw QuillError("the kept edit belongs to another file", ErrorKind::Corrupt);
    }
    auto original =
        std::make_shared<const Bitmap>(ReadPicture(folder + "/" + kPictureFile, record.picture));
    return EditDocument{std::move(original), std::move(record.state)};
}

// Any FolderUsable error quietly ends the expiry. Example: keepDays 7 removes entries kept more
// than 168 hours before now. A listing error ends the loop with nothing removed.
void EditArchive::Expire(int keepDays) {
    try {
        if (!FolderUsable()) {
            return;
        }
    } catch (const FileError&) {
        return;  // not ours to clear
    }
    const auto now = clock_();
    const auto oldest = now - std::chrono::hours(24) * std::max(keepDays, 0);
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        // Zero or fewer days expires every document whatever its time. Staging folders go once
        // they are 24 hours old, whatever keepDays is.
        const bool expired = DocumentName(name) && (keepDays <= 0 || KeptAt(entry.path()) < oldest);
        const bool leftOver =
            name.starts_with(kStagingPrefix) && ModifiedAt(entry.path()) < now - kStagingLifetime;
        if (expired || leftOver) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);  // tried again at the next expiry
        }
    }
}

// Unlike Expire, FolderUsable and removal errors are thrown here. README.md and any other names
// stay.
void EditArchive::ForgetAll() {
    if (!FolderUsable()) {
        return;
    }
    std::error_code listing;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, listing)) {
        const std::string name = entry.path().filename().string();
        if (DocumentName(name) || name.starts_with(kStagingPrefix)) {
            std::error_code ec;
            fs::remove_all(entry.path(), ec);
            if (ec) {
                throw FileError(entry.path().string(), ec.message());
            }
        }
    }
    // An error while listing is reported only after the entries already found have been removed.
    if (listing) {
        throw FileError(folder_, listing.message());
    }
}

}  // namespace quill
