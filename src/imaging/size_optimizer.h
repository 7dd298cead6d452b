#pragma once

#include <functional>
#include <string>

#include "platform/prompts.h"

namespace quill {

// What size optimisation came to: the path of the file to use from now on, or why there is
// none. The optimisation shows nothing itself; its caller shows a failure
// (ShowResizeFailure) where it fits its own steps.
struct ResizeOutcome {
    // How a failure is shown. A message box for what the processing expects to meet (an
    // extension it does not take, a JPEG that does not decode, an encoding that fails);
    // the standard error box for anything else (a file that cannot be read or written, a
    // PNG or bitmap that does not decode, a limit text that is not a whole number).
    enum class Shown { Message, Error };

    std::string path;  // empty when it failed
    std::string failure;
    Shown shown = Shown::Message;
    // Set on the status label once the box is closed ("Error: " and the text, after a
    // failed JPEG encoding); empty: the label keeps what it shows.
    std::string statusAfterwards;

    bool ok() const { return !path.empty(); }
    bool operator==(const ResizeOutcome&) const = default;

    static ResizeOutcome Done(std::string path) { return {std::move(path), {}, {}, {}}; }
    static ResizeOutcome Failed(std::string failure, Shown shown = Shown::Message,
                                std::string statusAfterwards = {}) {
        return {{}, std::move(failure), shown, std::move(statusAfterwards)};
    }
};

// Shows a failed outcome: its text in its box, then the status text, if any, on
// `setStatus`.
void ShowResizeFailure(const ResizeOutcome& outcome, Prompts& prompts,
                       const std::function<void(const std::string&)>& setStatus);

// Size optimisation before sending: the file to send (the given one or a new file in the
// temporary folder), or why there is none. With deleteOriginal it may delete `path` once a
// new file exists.
class SizeOptimizer {
public:
    virtual ~SizeOptimizer() = default;
    virtual ResizeOutcome ProcessResize(const std::string& path, bool deleteOriginal,
                                        bool forceConversion) = 0;
};

// Sends every file as it is.
class PassThroughSizeOptimizer : public SizeOptimizer {
public:
    ResizeOutcome ProcessResize(const std::string& path, bool, bool) override {
        return ResizeOutcome::Done(path);
    }
};

}  // namespace quill
