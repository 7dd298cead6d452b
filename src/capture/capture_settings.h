#pragma once

#include <string>

#include "imaging/capture_naming.h"
#include "settings/options.h"

namespace quill {

// The settings a capture reads, taken when it runs.
struct CaptureSettings {
    bool usePrimaryMonitor = false;  // "Use only Primary Monitor"
    CaptureNamingOptions naming;
    std::string capturesFolder;  // ends in "/"
};

// The naming options of the settings window ("Naming Options (stored captures)") with the
// date pattern derived from them.
CaptureNamingOptions CaptureNamingOptionsFrom(const SettingsOptions& settings,
                                              const std::string& captureDatePattern);

CaptureSettings CaptureSettingsFrom(const SettingsOptions& settings,
                                    const std::string& captureDatePattern,
                                    const std::string& capturesFolder);

}  // namespace quill
