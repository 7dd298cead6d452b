#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "log/report_list.h"
#include "platform/file_saver.h"
#include "support/date_time.h"

namespace quill {

class Locale;
class Prompts;

// Told about every change of the log's rows, so a view can follow them.
class UploadLogListener {
public:
    virtual ~UploadLogListener() = default;
    virtual void RowsReset() = 0;
    virtual void RowAppended(size_t row) = 0;
    virtual void RowRemoved(size_t row) = 0;
    virtual void RowChanged(size_t row) = 0;
};

// The upload log: one row per upload (Date, Filename, Comment, URL), kept in the file
// "SendLog.log" in the program's data folder and rewritten whole after every change.
// An extra instance never reads or writes the file.
//
// A log file that could not be read, or whose rows could not be told apart, is never
// overwritten: the first save moves it aside to a new name in the same folder, tells the
// user once where it went, and then starts a fresh file.
class UploadLog {
public:
    enum Column : size_t { kDate = 0, kFilename = 1, kComment = 2, kUrl = 3 };
    using Row = std::vector<std::string>;
    using Clock = std::function<LocalDateTime()>;

    // `appDataFolder` ends in '/'. With a `waiter`, the file is written on a worker thread
    // while the program runs.
    UploadLog(std::string appDataFolder, bool extraInstance, const Locale& locale, Prompts& prompts,
              Waiter* waiter = nullptr, Clock clock = NowLocal);

    const std::string& UploadLogFile() const { return uploadLogFile_; }
    bool ExtraInstance() const { return extraInstance_; }
    const ReportList& List() const { return list_; }
    size_t RowCount() const { return list_.rows.size(); }
    const Row& RowAt(size_t row) const { return list_.rows.at(row); }
    void SetListener(UploadLogListener* listener) { listener_ = listener; }

    // Appends a row for an upload (the current local date and time, `lastFileName`, no
    // comment, `url` as it stands) and saves.
    void AddLog(const std::string& url, const std::string& lastFileName);
    // Fills the rows from the file, once at start-up. Does nothing in an extra instance.
    void LoadLoggingLog();
    // Writes all rows to the file. Does nothing in an extra instance or when the data folder
    // is missing. Throws FileError when the file (or a damaged one) cannot be written (moved).
    void SaveLoggingLog();

    // Row changes for the log commands; they do not save.
    void SetComment(size_t row, const std::string& comment);
    void RemoveRow(size_t row);
    void RemoveAll();

    // True while a damaged log file waits to be moved aside by the next save.
    bool DamagedFilePending() const { return damaged_; }

private:
    void MoveDamagedFileAside();

    std::string appDataFolder_;
    std::string uploadLogFile_;
    bool extraInstance_;
    const Locale& locale_;
    Prompts& prompts_;
    Clock clock_;
    FileSaver saver_;
    ReportList list_;
    UploadLogListener* listener_ = nullptr;
    bool damaged_ = false;
    bool movingAside_ = false;  // a save is moving the damaged file aside (events run meanwhile)
    std::string damageReason_;
};

// The Date text of a log row: the locale's short date, a space and its long time; the time
// is left out at exactly midnight.
std::string LogDateText(const Locale& locale, const LocalDateTime& t);

}  // namespace quill
