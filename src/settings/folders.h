#pragma once

#include <string>

#include "settings/options.h"
#include "support/paths.h"

namespace quill {

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share; no trailing "/".
std::string UserDataPath();

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config; no trailing "/".
std::string UserConfigPath();

// "<configuration folder>/QuilletUploader/uploaders/": one file per imported uploader.
std::string UploadersFolderFor(const std::string& userConfigPath);

// "<data folder>/Quillet Uploader/".
std::string AppDataFolderFor(const std::string& userDataPath);

// Where stored captures go: AppDataFolder + "Captures/" with "Use Application Data Folder",
// else the text of FolderEdit with a trailing "/" (empty text, empty folder).
std::string CapturesFolderFor(const SettingsOptions& settings, const std::string& appDataFolder);

}  // namespace quill
