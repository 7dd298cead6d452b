#pragma once

#include <optional>
#include <string>

namespace quill {

// Where options persist: named string values in sections (an INI file here).
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<std::string> Read(const std::string& section,
                                            const std::string& name) const = 0;
    virtual void Write(const std::string& section, const std::string& name,
                       const std::string& value) = 0;
    // Makes the writes durable; throws FileError.
    virtual void Flush() = 0;
};

}  // namespace quill
