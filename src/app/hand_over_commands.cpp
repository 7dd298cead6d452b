/*
 * Turns hand-over messages and start-up arguments into calls on a HandOverTarget. A message is
 * checked for the hand-over tag and then dispatched by kind. Bring-forward, edit and capture
 * messages go straight to the target. Any other kind has its payload parsed into a
 * HandOverRequest, which ApplyRequest carries out just as it does the command line's parsed
 * request.
 */
#include "app/hand_over_commands.h"

namespace quill {

namespace {
// Uploader files are offered for import before any file is queued, and the service is selected
// before StartPump. StartPump is called last, even when the request is empty.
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
    // A message without the expected tag is dropped silently.
    if (message.tag != kHandOverTag) {
        return;
    }
    if (message.kind == HandOverKind::BringForward) {
        target.BringForward(ActivationTokenOf(message));
        return;
    }
    if (message.kind == HandOverKind::Edit) {
        HandleEditFiles(EditPathsOf(message), target);
        return;
    }
    if (message.kind == HandOverKind::Capture) {
        if (const std::optional<CommandId> command = CommandForWord(message.payload)) {
            target.RunCommand(*command);
        }
        return;
    }
    ApplyRequest(ParseHandOverPayload(PayloadText(message.payload), isFile, imported), target);
}

void HandleCommandLine(const std::vector<std::string>& args, HandOverTarget& target,
                       const FileTest& isFile, const std::vector<std::string>& imported) {
    if (args.empty()) {
        return;
    }
    ApplyRequest(ParseCommandLine(args, isFile, imported), target);
}

void HandleEditFiles(const std::vector<std::string>& files, HandOverTarget& target) {
    for (const std::string& file : files) {
        target.EditFile(file);
    }
}

}  // namespace quill
