#pragma once

#include <functional>
#include <map>
#include <string>

#include "imaging/temp_folder.h"
#include "platform/locale.h"
#include "support/date_time.h"

namespace quill {

// The naming options of the settings window, read when a capture is named.
struct CaptureNamingOptions {
    bool appNaming = true;   // use the window title (or label)
    bool dateNaming = true;  // include date and time
    bool regional = false;   // the locale's formats instead of captureDatePattern
    bool removeExt = true;   // drop video extensions from titles
    bool mpcFix = true;      // drop the media player's title suffix
    std::string captureDatePattern = "yyyy-mm-dd - hh.nn.ss";
};

// Makes the names under which new captures are written into the temporary folder, and
// counts the captures of the run for counter names.
class CaptureNamer {
public:
    // `appDataFolder` ends in "/"; counter names are checked against its "Captures/" folder.
    CaptureNamer(const Locale& locale, std::string appDataFolder,
                 std::function<LocalDateTime()> clock = NowLocal);
    ~CaptureNamer();
    CaptureNamer(const CaptureNamer&) = delete;
    CaptureNamer& operator=(const CaptureNamer&) = delete;

    // The path at which to write a new capture. Date names repeat within a second: the
    // capture is written with CreateNewFile, which keeps the name but takes a folder of its
    // own when the path is taken. With both naming options off, a unique name is reserved in
    // the temporary folder by an empty placeholder file: call CaptureWritten with the path
    // once the capture is on disk, and the placeholder goes.
    std::string MakeCaptureFileName(const std::string& label, const std::string& extension,
                                    const CaptureNamingOptions& options);

    // The file name (no folder) from label, date and counter, when at least one of
    // appNaming and dateNaming is on. At most 255 bytes, never "." or "..", no "/" or NUL.
    std::string BuildCaptureName(const std::string& label, const std::string& extension,
                                 const CaptureNamingOptions& options);

    // Removes the placeholder reserved for `capturePath`, if any.
    void CaptureWritten(const std::string& capturePath);

    int CaptureCounter() const { return captureCounter_; }

private:
    std::string DatePart(const CaptureNamingOptions& options) const;
    std::string UniqueTempName(const std::string& label, const std::string& extension);

    const Locale& locale_;
    std::string appDataFolder_;
    std::function<LocalDateTime()> clock_;
    int captureCounter_ = 0;
    std::map<std::string, std::string> placeholders_;  // capture path -> placeholder path
};

}  // namespace quill
