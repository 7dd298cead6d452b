/*
 * Builds the user's data and configuration folders from the XDG variables, or from fallbacks under
 * $HOME, and derives the program's uploader, application data and captures folders from them. The
 * two base paths come back without a trailing "/", and each derived folder is a base path with a
 * fixed tail appended.
 */
#include "settings/folders.h"

#include <cstdlib>

namespace quill {

namespace {
// An XDG variable, else `fallback` under $HOME. Relative values are ignored, as the
// base-directory rules ask.
std::string XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        std::string path = value;
        // Only trailing slashes are dropped, and a lone "/" is kept: "/data//" becomes "/data",
        // while "/" stays "/".
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        return path;
    }
    const char* home = std::getenv("HOME");
    // With HOME unset the result starts at the root, for example "/.config".
    return std::string(home != nullptr ? home : "") + "/" + fallback;
}
}  // namespace

std::string UserDataPath() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string UserConfigPath() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string UploadersFolderFor(const std::string& userConfigPath) {
    return WithTrailingSlash(userConfigPath) + "QuilletUploader/uploaders/";
}

std::string AppDataFolderFor(const std::string& userDataPath) {
    return WithTrailingSlash(userDataPath) + "Quillet Uploader/";
}

std::string CapturesFolderFor(const SettingsOptions& settings, const std::string& appDataFolder) {
    if (settings.UseAppFolder) {
        // appDataFolder is appended to as it stands, so it must already end in "/", as
        // AppDataFolderFor gives it.
        return appDataFolder + "Captures/";
    }
    return WithTrailingSlash(settings.FolderEdit);
}

}  // namespace quill
