#pragma once

#include <string>

namespace quill {

// Size optimisation before sending: returns the path of the file to send (the given one or
// a new file in the temporary folder), or empty text when the file cannot be processed
// (after reporting why). With deleteOriginal it may delete `path` once a new file exists.
class SizeOptimizer {
public:
    virtual ~SizeOptimizer() = default;
    virtual std::string ProcessResize(const std::string& path, bool deleteOriginal,
                                      bool forceConversion) = 0;
};

// Sends every file as it is.
class PassThroughSizeOptimizer : public SizeOptimizer {
public:
    std::string ProcessResize(const std::string& path, bool, bool) override { return path; }
};

}  // namespace quill
