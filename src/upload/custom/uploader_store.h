#pragma once

#include <string>
#include <vector>

#include "upload/custom/custom_uploader.h"

namespace quill {

// The imported uploaders: one file "<service name>.sxcu" each in a folder of the user's own
// (created 0700), written owner-only (0600, they often hold keys) and atomically.
//
// Different names fold to one service name ("My Host" and "My Host!" are both "my-host").
// An import never replaces another uploader unless asked to (OnClash::Replace): by default
// the newcomer takes the next free name ("my-host-2"), so no uploader and no key is lost and
// a selection kept by its service name still sends where it sent before. Importing what is
// stored already changes nothing.
class UploaderStore {
public:
    struct Entry {
        std::string serviceName;  // the word that selects it (--service, --hand-over)
        CustomUploader uploader;
    };

    // What importing a file would do, found before anything is written.
    struct ImportPlan {
        CustomUploader uploader;
        std::string serviceName;  // the name it folds to
        // The uploader stored under that name, when another one is: its host.
        enum class Clash { None, Same, Other } clash = Clash::None;
        std::string clashHost;
        // Where it goes when both are kept: `serviceName` when that is free or holds the
        // same uploader, else the first name "<serviceName>-N" that is free or holds it.
        std::string keepBothName;
        bool storedAlready = false;  // the same uploader is stored under keepBothName
    };
    enum class OnClash { KeepBoth, Replace };
    struct ImportResult {
        std::string serviceName;  // the name it is stored under now
        bool written = false;     // false: that very uploader was stored there already
    };

    explicit UploaderStore(std::string folder);  // ends in "/"

    // The stored uploaders, by service name. A stored file that cannot be read is left out
    // and its reason added to `problems` (when given).
    std::vector<Entry> List(std::vector<std::string>* problems = nullptr) const;

    // Reads and checks the uploader file at `path`; writes nothing. Throws UploaderError for
    // a file that is not a usable uploader and FileError for one that cannot be read.
    ImportPlan PlanImport(const std::string& path) const;

    // Stores a planned uploader. With KeepBoth, where an uploader of the same content is
    // (or the next free name, looked up afresh); with Replace, under its own name whatever
    // is there. Throws FileError when it cannot be stored; the stored uploaders stay as
    // they were.
    ImportResult Store(const ImportPlan& plan, OnClash onClash);

    // PlanImport, then Store keeping both.
    ImportResult Import(const std::string& path);

    // Removes the uploader; false when there was none of that name.
    bool Remove(const std::string& serviceName);

    // Why the uploader of that service name cannot be used (its file is missing or does not
    // read as an uploader); empty when it can.
    std::string Problem(const std::string& serviceName) const;

    const std::string& folder() const { return folder_; }

private:
    // The stored uploader of that name: none, the same as `uploader`, or another.
    ImportPlan::Clash ClashAt(const std::string& name, const CustomUploader& uploader,
                              std::string* host = nullptr) const;
    // The first of `name`, "<name>-2", "<name>-3"... that is free or holds `uploader`.
    std::string KeepBothName(const std::string& name, const CustomUploader& uploader) const;

    std::string folder_;
};

// The service names of `entries`, in their order.
std::vector<std::string> ServiceNamesOf(const std::vector<UploaderStore::Entry>& entries);

// The service words of the built-in services ("imgur", "imageshack", "imgur-v3"), which no
// imported uploader may take.
bool IsBuiltInServiceWord(const std::string& word);

}  // namespace quill
