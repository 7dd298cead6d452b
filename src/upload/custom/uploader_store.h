#pragma once

#include <string>
#include <vector>

#include "upload/custom/custom_uploader.h"

namespace quill {

// The imported uploaders: one file "<service name>.sxcu" each in a folder of the user's own
// (created 0700), written owner-only (0600, they often hold keys) and atomically.
class UploaderStore {
public:
    struct Entry {
        std::string serviceName;  // the word that selects it (--service, --hand-over)
        CustomUploader uploader;
    };

    explicit UploaderStore(std::string folder);  // ends in "/"

    // The stored uploaders, by service name. A stored file that cannot be read is left out
    // and its reason added to `problems` (when given).
    std::vector<Entry> List(std::vector<std::string>* problems = nullptr) const;

    // Reads and checks the uploader file at `path` and stores it; an uploader of the same
    // service name is replaced. Returns the service name. Throws UploaderError for a file
    // that is not a usable uploader and FileError for one that cannot be read or stored;
    // either way the stored uploaders stay as they were.
    std::string Import(const std::string& path);

    // Removes the uploader; false when there was none of that name.
    bool Remove(const std::string& serviceName);

    // Why the uploader of that service name cannot be used (its file is missing or does not
    // read as an uploader); empty when it can.
    std::string Problem(const std::string& serviceName) const;

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

// The service names of `entries`, in their order.
std::vector<std::string> ServiceNamesOf(const std::vector<UploaderStore::Entry>& entries);

// The service words of the built-in services ("imgur", "imageshack", "imgur-v3"), which no
// imported uploader may take.
bool IsBuiltInServiceWord(const std::string& word);

}  // namespace quill
