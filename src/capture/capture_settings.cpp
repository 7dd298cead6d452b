/*
 * Copies the settings window's option fields into the capture naming options and capture settings,
 * adding the date pattern and captures folder the caller supplies.
 */
#include "capture/capture_settings.h"

namespace quill {

CaptureNamingOptions CaptureNamingOptionsFrom(const SettingsOptions& settings,
                                              const std::string& captureDatePattern) {
    return {
        .appNaming = settings.AppNaming,
        .dateNaming = settings.DateNaming,
        .regional = settings.Regional,
        .removeExt = settings.RemoveExt,
        .mpcFix = settings.MPCFix,
        .captureDatePattern = captureDatePattern,
    };
}

CaptureSettings CaptureSettingsFrom(const SettingsOptions& settings,
                                    const std::string& captureDatePattern,
                                    const std::string& capturesFolder) {
    // The naming options come from CaptureNamingOptionsFrom, so both results carry the same
    // pattern.
    return {
        .usePrimaryMonitor = settings.OptUsePrimaryMonitor,
        .naming = CaptureNamingOptionsFrom(settings, captureDatePattern),
        .capturesFolder = capturesFolder,
    };
}

}  // namespace quill
