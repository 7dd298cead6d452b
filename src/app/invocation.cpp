/*
 * Classifies the program's arguments into a run mode with a cleaned argument list for that mode,
 * or into a usage error text. Help and version requests are looked for first and win over any
 * error. Then an optional mode word in first place sets the mode, the remaining words are split
 * into options and operands, and per-mode checks on the operands follow. The help and version
 * texts for those modes are built here too.
 */
#include "app/invocation.h"

#include <algorithm>
#include <optional>

#include "app/app_info.h"
#include "app/commands.h"
#include "support/text_search.h"

namespace quill {

namespace {

bool LooksLikeOption(const std::string& arg) {
    // A lone "-" is not an option, so it passes as an operand.
    return arg.size() > 1 && arg.front() == '-';
}

Invocation Usage(std::string error) {
    return {RunMode::UsageError, {}, std::move(error)};
}

// The first word before "--" that asks for help or the version, if any.
std::optional<RunMode> InformationRequest(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        // Words after "--" are files, so "-- --help" asks for no help.
        if (arg == "--") {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            return RunMode::Help;
        }
        if (arg == "--version") {
            return RunMode::Version;
        }
    }
    return std::nullopt;
}

}  // namespace

Invocation ParseInvocation(const std::vector<std::string>& args,
                           const std::vector<std::string>& importedServices) {
    // Help wins over errors: "--upload --bogus --help" gives Help, not a usage error.
    if (auto request = InformationRequest(args)) {
        return {*request, {}, {}};
    }
    Invocation invocation;
    // i skips the mode word, so the loop sees only what follows it.
    size_t i = 0;
    // Mode words count only in first place; without one the mode stays as Invocation is
    // default-constructed.
    if (!args.empty() && args[0] == "--hand-over") {
        invocation.mode = RunMode::HandOver;
        i = 1;
    } else if (!args.empty() && args[0] == "--upload") {
        invocation.mode = RunMode::Upload;
        i = 1;
    } else if (!args.empty() && args[0] == "--capture") {
        invocation.mode = RunMode::Capture;
        i = 1;
    } else if (!args.empty() && args[0] == "--edit") {
        invocation.mode = RunMode::Edit;
        i = 1;
    } else if (!args.empty() && args[0] == "--import-uploader") {
        invocation.mode = RunMode::ImportUploader;
        i = 1;
    }
    std::string service;
    std::vector<std::string> operands;
    bool options = true;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--service" && invocation.mode == RunMode::Upload) {
            // A missing or empty value is a usage error, so "--upload --service" ends here rather
            // than running with no service.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return Usage(
                    "option '--service' needs a value: imgur, imageshack, imgur-v3 or "
                    "an imported uploader");
            }
            // The value is lower-cased before it is checked and stored, and a repeated --service
            // replaces the earlier one.
            service = AsciiLower(args[++i]);
            if (service != "imgur" && service != "imageshack" && service != "imgur-v3" &&
                std::find(importedServices.begin(), importedServices.end(), service) ==
                    importedServices.end()) {
                return Usage("unknown service '" + args[i] +
                             "': imgur, imageshack, imgur-v3 or an imported uploader");
            }
        } else if (options && (arg == "--hand-over" || arg == "--upload" || arg == "--capture" ||
                               arg == "--edit" || arg == "--import-uploader")) {
            // A mode word after first place is an error only while options are still read; after
            // "--" it is a file name.
            return Usage("'" + arg + "' must be the first argument");
        } else if (options && LooksLikeOption(arg)) {
            return Usage("unknown option '" + arg + "'");
        } else {
            // An operand starting with "-" gets "./" so later parsing sees a file, not an option:
            // "-- -x.png" gives ./-x.png.
            operands.push_back(LooksLikeOption(arg) ? "./" + arg : arg);
        }
    }
    if (invocation.mode == RunMode::Capture) {
        // Capture takes exactly one word, and it must be a known command word.
        if (operands.size() != 1) {
            return Usage("'--capture' needs one word: --capture " + CommandWords());
        }
        if (!CommandForWord(operands[0])) {
            return Usage("unknown capture '" + operands[0] + "': --capture " + CommandWords());
        }
    }
    if (invocation.mode == RunMode::Edit && operands.empty()) {
        return Usage("'--edit' needs at least one picture");
    }
    if (invocation.mode == RunMode::ImportUploader && operands.empty()) {
        return Usage("'--import-uploader' needs an uploader file");
    }
    // For upload the arguments are rebuilt in canonical form: "--upload --service IMGUR a.png"
    // becomes --upload, --service, imgur, a.png.
    if (invocation.mode == RunMode::Upload) {
        if (operands.empty()) {
            return Usage("'--upload' needs at least one picture");
        }
        invocation.arguments.push_back("--upload");
        if (!service.empty()) {
            invocation.arguments.insert(invocation.arguments.end(), {"--service", service});
        }
    }
    // In other modes the mode word is dropped and only the operands remain. Modes without a check
    // above accept no operands at all.
    invocation.arguments.insert(invocation.arguments.end(), operands.begin(), operands.end());
    return invocation;
}

// Returned as one raw string literal, which the headless program prints unchanged.
std::string UploaderHelpText() {
    return R"(Usage: quill-uploader [FILE...] [SERVICE]
       quill-uploader --hand-over [FILE...] [SERVICE]
       quill-uploader --upload [--service SERVICE] PICTURE...
       quill-uploader --capture area|window|active|clipboard
       quill-uploader --edit PICTURE...
       quill-uploader --import-uploader FILE...
       quill-uploader --help | --version

Takes screenshots and uploads pictures to image hosts. The pictures named are queued
for upload; a last argument naming a service selects it: "imgur", "imageshack",
"imgur-v3" or the name of an imported uploader.

Options:
  --hand-over         give the files to the instance already running and bring its
                      window forward; start the program with them when none runs
                      (what desktop launchers and file managers call)
  --upload            send the pictures without a window, print each link on
                      standard output and every message on standard error
  --service NAME      with --upload: send to NAME (a service word as above) instead
                      of the service last selected in the window
  --import-uploader   store each custom uploader file (.sxcu) given, print the
                      service name it is used by and exit
  --capture KIND      ask the running instance for a capture, as its tool button
                      would; start one that makes it when none runs (what a desktop
                      shortcut calls): area, window (the window picker), active (the
                      window active when the request arrives) or clipboard
  --edit              open each picture in the editor of the running instance (start
                      one when none runs); what the editor gives is stored, queued
                      or previewed as a capture is, and the picture itself is left
                      as it was
  --                  end of options: every later argument is a file
  -h, --help          show this help and exit
  --version           show the version and exit

Exit status:
  0  success; with --upload, every picture was sent
  1  with --upload, a picture was skipped or its upload failed; with
     --import-uploader, a file could not be imported
  2  usage error: an unknown option, a missing value, an unknown capture or service

See quill-uploader(1) for the options file, the endpoints and the environment.
)";
}

std::string UploaderVersionText() {
    return std::string("quill-uploader ") + kVersionText + "\n";
}

}  // namespace quill
