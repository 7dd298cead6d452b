/*
 * Keeps the upload log's rows in a ReportList, appends one row per upload with a date formatted by
 * the locale, and writes the whole list through the FileSaver after each append. LoadLoggingLog
 * fills the list from the file and marks a file it could not read as damaged. The next
 * SaveLoggingLog first moves that file aside and tells the user, and only then writes. Row edits
 * notify the listener but leave saving to the caller. An extra instance touches no file.
 */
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
    // True only when stat succeeds and the path is a directory; a missing folder or a plain file
    // both give false, and a save then quietly does nothing.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string LogDateText(const Locale& locale, const LocalDateTime& t) {
    std::string text = locale.ShortDate(t);
    // Any non-zero part, milliseconds included, keeps the time: 00:00:00.001 still gets the long
    // time appended, while exact midnight shows the date alone.
    if (t.hour != 0 || t.minute != 0 || t.second != 0 || t.millisecond != 0) {
        text += " ";
        text += locale.LongTime(t);
    }
    return text;
}

UploadLog::UploadLog(std::string appDataFolder, bool extraInstance, const Locale& locale,
                     Prompts& prompts, Waiter* waiter, Clock clock)
    : appDataFolder_(std::move(appDataFolder)),
      uploadLogFile_(appDataFolder_ + kLogFileName),
      extraInstance_(extraInstance),
      locale_(locale),
      prompts_(prompts),
      clock_(std::move(clock)),
      saver_(waiter) {
    list_.columns = {"Date", "Filename", "Comment", "URL"};
}

void UploadLog::AddLog(const std::string& url, const std::string& lastFileName) {
    // The cells follow the Column order (Date, Filename, Comment, URL). The row and the listener
    // notice come before the save, so if the save throws, the row stays in the list.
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
        // Only read when the result is Damaged; an exception replaces it with the file error's
        // text.
        damageReason_ = "its rows could not be told apart";
    } catch (const FileError& e) {
        // Kept for the one message the user gets when the file is moved aside.
        list_.rows.clear();
        result = ListLoadResult::Damaged;
        damageReason_ = e.what();
    }
    // Only a Damaged result marks the file; NoFile or a good load leave damaged_ false, so the
    // next save simply overwrites.
    damaged_ = result == ListLoadResult::Damaged;
    if (listener_ != nullptr) {
        listener_->RowsReset();
    }
}

void UploadLog::SaveLoggingLog() {
    if (extraInstance_ || !FolderExists(appDataFolder_)) {
        return;
    }
    if (movingAside_) {
        return;  // the save moving the damaged file aside writes the rows once it is done
    }
    if (damaged_) {
        MoveDamagedFileAside();
    }
    saver_.Save(uploadLogFile_, ListViewXmlBytes(list_));
}

void UploadLog::MoveDamagedFileAside() {
    movingAside_ = true;
    struct Moved {
        bool& moving;
        ~Moved() { moving = false; }
    } moved{movingAside_};
    // If KeepAside throws, damaged_ stays true and the next save tries the move again; the Moved
    // guard still clears movingAside_ on the way out.
    const std::string aside = saver_.KeepAside(uploadLogFile_);
    damaged_ = false;
    if (aside.empty()) {
        return;  // gone meanwhile: nothing left to keep
    }
    prompts_.ShowMessage("The upload log could not be read (" + damageReason_ +
                         "), so it was kept as \"" + aside + "\" and a new log was started.");
}

void UploadLog::SetComment(size_t row, const std::string& comment) {
    // Throws std::out_of_range for a missing row or for a row with no Comment cell.
    list_.rows.at(row).at(kComment) = comment;
    if (listener_ != nullptr) {
        listener_->RowChanged(row);
    }
}

void UploadLog::RemoveRow(size_t row) {
    (void)list_.rows.at(row);  // throws for a row that is not there
    // The at() check above guards this erase, which would otherwise be undefined for an index past
    // the end.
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
