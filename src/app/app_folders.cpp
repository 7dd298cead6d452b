/*
 * Derives the app data folder and its Captures subfolder from the user's data folder, then ensures
 * each exists. The data folder tree is created first, because EnsureFolder makes one level only. A
 * failure is reported through prompts, and the folders are returned anyway.
 */
#include "app/app_folders.h"

#include <sys/stat.h>

#include <filesystem>

#include "settings/folders.h"

namespace quill {

namespace {
bool EnsureFolder(const std::string& folder) {
    std::error_code ec;
    // An existing directory counts as success; the error_code overload keeps is_directory from
    // throwing.
    if (std::filesystem::is_directory(folder, ec)) {
        return true;
    }
    return ::mkdir(folder.c_str(), 0700) == 0;
}
}  // namespace

AppFolders CreateAppFolders(const std::string& userDataPath, Prompts& prompts) {
    AppFolders folders;
    folders.appDataFolder = AppDataFolderFor(userDataPath);
    folders.capturesFolder = folders.appDataFolder + "Captures/";
    // The data folder itself may not exist yet on a fresh account.
    if (!userDataPath.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(userDataPath, ec);
    }
    if (!EnsureFolder(folders.appDataFolder)) {
        prompts.ShowMessage("Critical error: couldn't create AppData folder");
    }
    if (!EnsureFolder(folders.capturesFolder)) {
        prompts.ShowMessage("Critical error: couldn't create AppData\\Captures folder");
    }
    return folders;
}

}  // namespace quill
