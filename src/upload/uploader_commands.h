#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompts.h"
#include "upload/custom/uploader_store.h"
#include "upload/upload_view.h"

namespace quill {

// The settings window's commands on the imported uploaders: Import, Remove and Test. The
// window shows Names() and calls these; every outcome is shown through the prompts.
class UploaderCommands {
public:
    struct Hooks {
        // Whether a picture is being sent: the uploaders cannot change meanwhile.
        std::function<bool()> busy;
        // After the stored uploaders changed: the program takes up the new list.
        std::function<void()> changed;
        // Sends a small test picture through the uploader of that service name.
        std::function<UploadOutcome(const std::string& serviceName)> test;
    };

    UploaderCommands(UploaderStore& store, Prompts& prompts, Hooks hooks);

    std::vector<std::string> Names() const;
    // Asks for uploader files and imports each; returns the names imported.
    std::vector<std::string> Import();
    // Imports files the user picked in the program; returns the names they are stored under.
    // A file whose name is taken by another uploader asks whether to replace that one (Yes)
    // or keep both (No, the newcomer under the next free name).
    std::vector<std::string> ImportFiles(const std::vector<std::string>& files);
    // The same for files that come from outside (opened from the desktop or a file manager,
    // named on the command line, handed over): each first asks whether to import it at all,
    // naming the uploader and the host it sends pictures to. Nothing is written for a No.
    std::vector<std::string> ImportFromOutside(const std::vector<std::string>& files);
    // Asks, then removes; returns whether it was removed.
    bool Remove(const std::string& serviceName);
    // Sends a test picture and shows the link or why there is none.
    void Test(const std::string& serviceName);

private:
    bool RefuseWhileBusy();
    std::vector<std::string> ImportAll(const std::vector<std::string>& files, bool confirm);
    // What was stored (or found stored), or nothing when the user declined.
    std::optional<UploaderStore::ImportResult> ImportOne(const std::string& file, bool confirm);

    UploaderStore& store_;
    Prompts& prompts_;
    Hooks hooks_;
};

}  // namespace quill
