#pragma once

#include <string>

#include "imagehost/object_store.h"

namespace quill::imagehost {

// The pictures as files in one folder (the embedded default). Incoming files are hidden
// files in the same folder, so placing one is a rename.
class FolderObjects : public ObjectStore {
public:
    explicit FolderObjects(std::string folder);

    std::string IncomingPath() override;
    bool Put(const std::string& incomingPath, const std::string& name,
             const std::string& contentType) override;
    bool Remove(const std::string& name) override;
    std::vector<std::string> List() override;
    bool Has(const std::string& name) override;
    bool Read(const std::string& name, uint64_t offset, const ObjectSink& sink) override;
    std::optional<std::string> DirectAddress(const std::string&) override { return {}; }
    void SweepIncoming(int64_t seconds) override;
    bool Reachable() override;

private:
    std::string folder_;
};

// Whether `name` is one the host makes for its objects: never a path, never hidden.
bool PlainObjectName(const std::string& name);

}  // namespace quill::imagehost
