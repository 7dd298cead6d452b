#pragma once

#include <string>

#include "platform/prompts.h"

namespace quill {

struct AppFolders {
    std::string appDataFolder;   // "<data folder>/Quillet Uploader/"
    std::string capturesFolder;  // appDataFolder + "Captures/"
};

// Derives both folders from the user's data folder and creates them when missing. A folder
// that cannot be created is reported ("Critical error: ...") and start-up goes on.
AppFolders CreateAppFolders(const std::string& userDataPath, Prompts& prompts);

}  // namespace quill
