/*
 * Decides which of the two executables serves a command line and finds companion files relative to
 * the running executable, whose path is read from /proc/self/exe. A search tries the installed
 * layout first and then a file beside the executable, as in a build tree. ExecCompanionProgram
 * uses that search to replace the process with the chosen program.
 */
#include "app/program_route.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quill {

namespace {

// The installed folder of `name` relative to that of the other program: the window program
// and the command's modules are in libexec/quill-uploader, the command in bin.
const char* InstalledFolderOf(const char* name) {
    // Only the command has its own folder; the window program and every module are looked for in
    // the program folder.
    return std::strcmp(name, kCommand) == 0 ? QUILL_COMMAND_FOLDER : QUILL_PROGRAM_FOLDER;
}

std::filesystem::path ThisExecutable(std::error_code& ec) {
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace

const char* ProgramFor(RunMode mode) {
    // Any value not listed here falls through to the command as well.
    switch (mode) {
        case RunMode::Window:
        case RunMode::HandOver:
        case RunMode::Capture:
        case RunMode::Edit:
            return kWindowProgram;
        case RunMode::Upload:
        case RunMode::ImportUploader:
        case RunMode::Help:
        case RunMode::Version:
        case RunMode::UsageError:
            break;
    }
    return kCommand;
}

std::string CompanionProgramPath(const std::string& self, const std::string& name,
                                 const std::string& installedFolder, int access) {
    const std::filesystem::path folder = std::filesystem::path(self).parent_path();
    // Example: self "/opt/q/bin/quill-uploader", name "m.so", folder "F" tries
    // "/opt/q/bin/F/m.so", then "/opt/q/bin/m.so"; the first that allows `access` wins.
    for (const std::filesystem::path& candidate :
         {folder / installedFolder / name, folder / name}) {
        if (::access(candidate.c_str(), access) == 0) {
            return candidate.string();
        }
    }
    return {};
}

std::string CommandModulePath(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path self = ThisExecutable(ec);
    // An empty result makes ModuleLoad report that the program's folder is unknown.
    if (ec) {
        return {};
    }
    const std::string found = CompanionProgramPath(self.string(), file, QUILL_PROGRAM_FOLDER, R_OK);
    // Where it should be, so that the load's error names it.
    return !found.empty()
               ? found
               : (self.parent_path() / QUILL_PROGRAM_FOLDER / file).lexically_normal().string();
}

void ExecCompanionProgram(const char* name, char** argv) {
    std::error_code ec;
    const std::filesystem::path self = ThisExecutable(ec);
    // When the executable's path is unreadable no search is made, and the message below says "this
    // program" instead of a path.
    const std::string path =
        ec ? std::string()
           : CompanionProgramPath(self.string(), name, InstalledFolderOf(name), X_OK);
    if (path.empty()) {
        std::fprintf(stderr, "quill-uploader: %s is not installed beside %s\n", name,
                     ec ? "this program" : self.c_str());
        return;
    }
    ::execv(path.c_str(), argv);
    // Reached only when execv failed; argv, argv[0] included, is passed unchanged, so the window
    // program sees the command's own arguments.
    std::fprintf(stderr, "quill-uploader: cannot start %s: %s\n", path.c_str(),
                 std::strerror(errno));
}

}  // namespace quill
