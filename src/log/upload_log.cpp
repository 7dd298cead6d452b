#include "log/upload_log.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/locale.h"
#include "platform/prompts.h"
#include "support/errors.h"

namespace quill {

namespace {

constexpr const char* kLogFileName = "SendLog.log";

bool FolderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "SendLog.log" -> "SendLog.unreadable-N.log".
std::string AsideName(const std::string& logFile, int n) {
    std::string stem = logFile.substr(0, logFile.size() - 4);
    return stem + ".unreadable-" + std::to_string(n) + ".log";
}

// Renames without replacing an existing file; false when `to` exists.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    if (errno == EINVAL || errno == ENOSYS) {  // file system without RENAME_NOREPLACE
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) {
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        }
    }
    throw FileError(from, errno);
}

}  // namespace

std::string LogDateText(const Locale& locale, const LocalDateTime& t) {
    std::string text = locale.ShortDate(t);
    if (t.hour != 0 || t.minute != 0 || t.second != 0 || t.millisecond != 0) {
        text += " ";
        text += locale.LongTime(t);
    }
    return text;
}

UploadLog::UploadLog(std::string appDataFolder, bool extraInstance, const Locale& locale,
                     Prompts& prompts, Clock clock)
    : appDataFolder_(std::move(appDataFolder)),
      uploadLogFile_(appDataFolder_ + kLogFileName),
      extraInstance_(extraInstance),
      locale_(locale),
      prompts_(prompts),
      clock_(std::move(clock)) {
    list_.columns = {"Date", "Filename", "Comment", "URL"};
}

void UploadLog::AddLog(const std::string& url, const std::string& lastFileName) {
    list_.rows.push_back({LogDateText(locale_, clock_()), lastFileName, std::string(), url});
    if (listener_ != nullptr) {
        listener_->RowAppended(list_.rows.size() - 1);
    }
    SaveLoggingLog();
}

void UploadLog::LoadLoggingLog() {
    if (extraInstance_) {
        return;
    }
    ListLoadResult result = ListLoadResult::NoFile;
    try {
        result = ListViewLoadXml(list_, uploadLogFile_);
        damageReason_ = "its rows could not be told apart";
    } catch (const FileError& e) {
        // Kept for the one message the user gets when the file is moved aside.
        list_.rows.clear();
        result = ListLoadResult::Damaged;
        damageReason_ = e.what();
    }
    damaged_ = result == ListLoadResult::Damaged;
    if (listener_ != nullptr) {
        listener_->RowsReset();
    }
}

void UploadLog::SaveLoggingLog() {
    if (extraInstance_ || !FolderExists(appDataFolder_)) {
        return;
    }
    if (damaged_) {
        MoveDamagedFileAside();
    }
    ListViewSaveXml(list_, uploadLogFile_);
}

void UploadLog::MoveDamagedFileAside() {
    struct stat st {};
    if (::lstat(uploadLogFile_.c_str(), &st) != 0) {
        damaged_ = false;  // gone meanwhile: nothing left to keep
        return;
    }
    std::string aside;
    for (int n = 1;; ++n) {
        aside = AsideName(uploadLogFile_, n);
        if (RenameNoReplace(uploadLogFile_, aside)) {
            break;
        }
    }
    damaged_ = false;
    prompts_.ShowMessage("The upload log could not be read (" + damageReason_ +
                         "), so it was kept as \"" + aside + "\" and a new log was started.");
}

void UploadLog::SetComment(size_t row, const std::string& comment) {
    list_.rows.at(row).at(kComment) = comment;
    if (listener_ != nullptr) {
        listener_->RowChanged(row);
    }
}

void UploadLog::RemoveRow(size_t row) {
    (void)list_.rows.at(row);  // throws for a row that is not there
    list_.rows.erase(list_.rows.begin() + static_cast<std::ptrdiff_t>(row));
    if (listener_ != nullptr) {
        listener_->RowRemoved(row);
    }
}

void UploadLog::RemoveAll() {
    list_.rows.clear();
    if (listener_ != nullptr) {
        listener_->RowsReset();
    }
}

}  // namespace quill
