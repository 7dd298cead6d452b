#include "capture/capture_settings.h"

namespace quill {

CaptureNamingOptions CaptureNamingOptionsFrom(const OptionValues& settings,
                                              const std::string& captureDatePattern) {
    return {
        .appNaming = settings.Flag("AppNaming"),
        .dateNaming = settings.Flag("DateNaming"),
        .regional = settings.Flag("Regional"),
        .removeExt = settings.Flag("RemoveExt"),
        .mpcFix = settings.Flag("MPCFix"),
        .captureDatePattern = captureDatePattern,
    };
}

CaptureSettings CaptureSettingsFrom(const OptionValues& settings,
                                    const std::string& captureDatePattern,
                                    const std::string& capturesFolder) {
    return {
        .usePrimaryMonitor = settings.Flag("OptUsePrimaryMonitor"),
        .naming = CaptureNamingOptionsFrom(settings, captureDatePattern),
        .capturesFolder = capturesFolder,
    };
}

}  // namespace quill
