/*
 * Chooses file names for new captures in the temp folder. With app or date naming, the name is
 * built from an optional date and the label; without date naming, a counter then runs until no
 * file of that name exists under appDataFolder_'s Captures folder. Otherwise a placeholder file
 * made by mkstemps reserves a unique name derived from the label. Placeholders are kept by capture
 * path and deleted when CaptureWritten reports the capture, or when the namer is destroyed.
 */
#include "imaging/capture_naming.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "imaging/capture_date.h"
#include "imaging/file_name_rules.h"
#include "support/errors.h"

namespace quill {

namespace {

constexpr std::string_view kRemovedChars = "\\/:*?\"<>|";
constexpr const char* kVideoExtensions[] = {".avi", ".mpg", ".mkv", ".ogm",  ".mp4",
                                            ".mov", ".vob", ".wmv", ".divx", ".rmvb"};
constexpr std::string_view kPlayerSuffix = " - Media Player Classic";

std::string CounterText(int counter) {
    char buffer[32];
    // Precision 5 pads with zeros to at least five digits: 7 gives 00007, and 123456 stays whole.
    std::snprintf(buffer, sizeof buffer, "%.*d", 5, counter);
    return buffer;
}

}  // namespace

CaptureNamer::CaptureNamer(const Locale& locale, std::string appDataFolder,
                           std::function<LocalDateTime()> clock)
    : locale_(locale), appDataFolder_(std::move(appDataFolder)), clock_(std::move(clock)) {}

CaptureNamer::~CaptureNamer() {
    // Removes placeholders for captures that were never reported written.
    for (const auto& [capture, placeholder] : placeholders_) {
        std::remove(placeholder.c_str());
    }
}

std::string CaptureNamer::MakeCaptureFileName(const std::string& label,
                                              const std::string& extension,
                                              const CaptureNamingOptions& options) {
    if (options.appNaming || options.dateNaming) {
        return TempFolder() + BuildCaptureName(label, extension, options);
    }
    return UniqueTempName(label, extension);
}

std::string CaptureNamer::UniqueTempName(const std::string& label, const std::string& extension) {
    std::string cleaned = label;
    RemoveChars(cleaned, kRemovedChars);
    const std::string folder = TempFolder();
    std::string pattern = folder + "tmpXXXXXX.tmp";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkstemps fills the XXXXXX and keeps the 4-byte ".tmp" suffix; the empty file it leaves keeps
    // the name unique while the capture uses it.
    const int fd = ::mkstemps(buffer.data(), 4);
    if (fd < 0) {
        throw FileError(folder, errno);
    }
    ::close(fd);
    const std::string placeholder(buffer.data());
    const std::string unique = placeholder.substr(folder.size());
    // The capture path ends in "__", then the placeholder's file name, then the extension; it is
    // mapped to the placeholder for later removal.
    std::string path = folder + SafeFileName(cleaned, "__" + unique + extension);
    placeholders_[path] = placeholder;
    return path;
}

void CaptureNamer::CaptureWritten(const std::string& capturePath) {
    auto it = placeholders_.find(capturePath);
    if (it != placeholders_.end()) {
        std::remove(it->second.c_str());
        placeholders_.erase(it);
    }
}

std::string CaptureNamer::DatePart(const CaptureNamingOptions& options) const {
    if (!options.dateNaming) {
        return {};
    }
    const LocalDateTime now = clock_();
    return options.regional ? FormatRegionalCaptureDate(now, locale_)
                            : FormatCaptureDate(options.captureDatePattern, now, locale_);
}

std::string CaptureNamer::BuildCaptureName(const std::string& label, const std::string& extension,
                                           const CaptureNamingOptions& options) {
    const std::string date = DatePart(options);
    std::string base = date;
    if (options.appNaming) {
        base = date.empty() ? label : date + " ~ " + label;
        RemoveChars(base, kRemovedChars);
        if (options.removeExt) {
            for (const char* ext : kVideoExtensions) {
                RemoveAllNoCase(base, ext);
            }
        }
        // Only a name longer than the suffix loses it, so a name that is nothing but the suffix is
        // kept.
        if (options.mpcFix && Utf8Length(base) > kPlayerSuffix.size()) {
            if (auto at = base.find(kPlayerSuffix); at != std::string::npos) {
                base.erase(at, kPlayerSuffix.size());
            }
        }
    }
    if (options.dateNaming) {
        return SafeFileName(base, extension);
    }
    const std::string captures = appDataFolder_ + "Captures/";
    std::string name;
    std::error_code ignored;
    // The counter lives in the namer, so numbering continues across calls and skips names already
    // taken; a filesystem error counts as no file.
    do {
        ++captureCounter_;
        name = SafeFileName(base, " - " + CounterText(captureCounter_) + extension);
    } while (std::filesystem::exists(captures + name, ignored));
    return name;
}

}  // namespace quill
