#include "app/hand_over_commands.h"

namespace quill {

namespace {
void ApplyRequest(const HandOverRequest& request, HandOverTarget& target) {
    if (!request.uploaderFiles.empty()) {
        target.ImportUploaders(request.uploaderFiles);
    }
    for (const std::string& file : request.files) {
        target.QueueFile(file);
    }
    if (request.serviceIndex) {
        target.SelectService(*request.serviceIndex);
    }
    target.StartPump();
}
}  // namespace

void HandleHandOverMessage(const HandOverMessage& message, HandOverTarget& target,
                           const FileTest& isFile, const std::vector<std::string>& imported) {
    if (message.tag != kHandOverTag) {
        return;
    }
    if (message.kind == HandOverKind::BringForward) {
        target.BringForward(ActivationTokenOf(message));
        return;
    }
    if (message.kind == HandOverKind::Capture) {
        if (const std::optional<CaptureKind> kind = CaptureKindForWord(message.payload)) {
            target.RequestCapture(*kind);
        }
        return;
    }
    ApplyRequest(ParseHandOverPayload(PayloadText(message.payload), isFile, imported), target);
}

std::optional<CaptureKind> CaptureKindForWord(const std::string& word) {
    if (word == "area") {
        return CaptureKind::Area;
    }
    if (word == "clipboard") {
        return CaptureKind::Clipboard;
    }
    if (word == "window") {
        return CaptureKind::PickedWindow;
    }
    if (word == "active") {
        return CaptureKind::ActiveWindow;
    }
    return std::nullopt;
}

void HandleCommandLine(const std::vector<std::string>& args, HandOverTarget& target,
                       const FileTest& isFile, const std::vector<std::string>& imported) {
    if (args.empty()) {
        return;
    }
    ApplyRequest(ParseCommandLine(args, isFile, imported), target);
}

}  // namespace quill
