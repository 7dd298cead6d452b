#pragma once

#include <optional>
#include <string>

namespace quill {

// Lets the user mark up a capture before it is processed, when the option asks for it.
class CaptureEditor {
public:
    virtual ~CaptureEditor() = default;

    // Whether captures go through the editor ("Edit each capture before it is stored or
    // sent"); read at every capture.
    virtual bool EditsCaptures() const = 0;

    // Opens the editor on the picture in the raw capture file `raw` and waits for the user.
    // Done: the file holding the edited picture (any format the processing reads; `raw`
    // itself may be rewritten). Cancel: nullopt, and the capture ends as a cancelled one.
    virtual std::optional<std::string> EditCapture(const std::string& raw) = 0;

    // The file the capture last edited became once processed, before it is stored or sent:
    // the editor may keep what it needs to open that file's edit again.
    virtual void EditProduced(const std::string& /*processed*/) {}
};

}  // namespace quill
