#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quill::imagehost {

// Receives the bytes of a picture as they are read; false stops the reading.
using ObjectSink = std::function<bool(const char* data, size_t length)>;

// Where the pictures themselves are kept, by name (names are made by the host: hex digits
// and an extension). Uploads arrive in local incoming files first.
class ObjectStore {
public:
    virtual ~ObjectStore() = default;

    // A new path for an upload being received (a hidden name in a local folder).
    virtual std::string IncomingPath() = 0;
    // Places the finished incoming file under `name`; the incoming file is gone afterwards
    // when this succeeds. Returns false when the store refused or could not be reached.
    virtual bool Put(const std::string& incomingPath, const std::string& name,
                     const std::string& contentType) = 0;
    // Removes the object; true when it is gone (also when there was none).
    virtual bool Remove(const std::string& name) = 0;
    // Every object's name; throws QuillError when the store cannot be listed.
    virtual std::vector<std::string> List() = 0;
    // Whether the object is there (a picture is answered 404 rather than broken off).
    virtual bool Has(const std::string& name) = 0;
    // Streams the object from `offset` on; false when it could not be read whole.
    virtual bool Read(const std::string& name, uint64_t offset, const ObjectSink& sink) = 0;
    // An address a client can fetch the object from directly for a while, where the store
    // offers one (and is set to hand them out).
    virtual std::optional<std::string> DirectAddress(const std::string& name) = 0;
    // Removes incoming files older than `seconds` (left by a process that died).
    virtual void SweepIncoming(int64_t seconds) = 0;
    // Whether the store answers now (for the readiness check); never throws.
    virtual bool Reachable() = 0;
};

}  // namespace quill::imagehost
