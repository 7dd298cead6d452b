#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/hand_over_request.h"
#include "platform/hand_over_protocol.h"

namespace quill {

// What a hand-over or a command line acts on: the main window.
class HandOverTarget {
public:
    virtual ~HandOverTarget() = default;
    virtual void QueueFile(const std::string& path) = 0;  // AddFileToList
    // Custom uploader files that came from outside: imported only if the user agrees.
    virtual void ImportUploaders(const std::vector<std::string>& files) = 0;
    virtual void SelectService(int index) = 0;  // ComboBox1's entry
    virtual void StartPump() = 0;
    // Raises the window, with the activation token the request carried (empty: none).
    virtual void BringForward(const std::string& activationToken) = 0;
    // Runs the command, as its tool button or tray entry does (a capture request: mode check
    // and usage hint included); `--capture active` captures the window active now.
    virtual void RunCommand(CommandId id) = 0;
    // Opens the picture in the editor (the file flow: a file that is no picture is told).
    virtual void EditFile(const std::string& path) = 0;
};

// Carries a message out: offers the payload's uploader files for import, queues its other
// files in order, selects the service its last word names and starts the pump; brings the window
// forward with the request's activation token; runs the command its payload's word names
// (CommandForWord; an unknown word changes nothing); or opens each file of an edit request in the
// editor, in order. A file that cannot be queued throws and ends the message there. `imported`
// are the imported uploaders' service names, which the service word may name.
void HandleHandOverMessage(const HandOverMessage& message, HandOverTarget& target,
                           const FileTest& isFile, const std::vector<std::string>& imported = {});

// The start-up command line: the same, from the arguments; nothing at all without any.
void HandleCommandLine(const std::vector<std::string>& args, HandOverTarget& target,
                       const FileTest& isFile, const std::vector<std::string>& imported = {});

// `--edit FILE...` at start-up: each file opened in the editor, in order.
void HandleEditFiles(const std::vector<std::string>& files, HandOverTarget& target);

}  // namespace quill
