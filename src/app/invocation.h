#pragma once

#include <string>
#include <vector>

namespace quill {

// What the command line asks the program to do.
enum class RunMode {
    Window,
    HandOver,
    Upload,
    Capture,
    Edit,
    ImportUploader,
    Help,
    Version,
    UsageError
};

struct Invocation {
    RunMode mode = RunMode::Window;
    // Window and HandOver: the files and the service word. Upload: "--upload", then
    // "--service NAME" when given, then the paths. An operand that starts with "-" (given
    // after "--") comes as "./-..." so that nothing later takes it for an option.
    // Capture: the capture's word (CommandForWord): "area", "window", "active" or
    // "clipboard".
    // Edit: the pictures to open in the editor.
    // ImportUploader: the files.
    std::vector<std::string> arguments;
    std::string error;  // UsageError: what was wrong
};

// Reads the arguments after the program name. "--help" or "--version" anywhere before "--"
// wins; "--hand-over", "--upload", "--capture", "--edit" and "--import-uploader" only as the
// first argument; any other word that starts with "-" before "--" is a usage error, never a
// file name.
// `importedServices` are the service names of the imported uploaders, which "--service"
// takes besides "imgur", "imageshack" and "imgur-v3".
Invocation ParseInvocation(const std::vector<std::string>& args,
                           const std::vector<std::string>& importedServices = {});

// The text of `quill-uploader --help`: every option and the exit statuses.
std::string UploaderHelpText();
// The text of `quill-uploader --version`.
std::string UploaderVersionText();

// Exit statuses of quill-uploader.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

}  // namespace quill
