#include "app/program_route.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace quill {

const char* ProgramFor(RunMode mode) {
    switch (mode) {
        case RunMode::Window:
        case RunMode::HandOver:
        case RunMode::Capture:
            return kWindowProgram;
        case RunMode::Upload:
        case RunMode::ImportUploader:
        case RunMode::Help:
        case RunMode::Version:
        case RunMode::UsageError:
            break;
    }
    return kHeadlessProgram;
}

std::string CompanionProgramPath(const std::string& self, const std::string& name,
                                 const std::string& installedFolder) {
    const std::filesystem::path folder = std::filesystem::path(self).parent_path();
    for (const std::filesystem::path& candidate :
         {folder / installedFolder / name, folder / name}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

void ExecCompanionProgram(const char* name, char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string path =
        ec ? std::string() : CompanionProgramPath(self.string(), name, QUILL_PROGRAM_FOLDER);
    if (path.empty()) {
        std::fprintf(stderr, "quill-uploader: %s is not installed beside %s\n", name,
                     ec ? "this program" : self.c_str());
        return;
    }
    ::execv(path.c_str(), argv);
    std::fprintf(stderr, "quill-uploader: cannot start %s: %s\n", path.c_str(),
                 std::strerror(errno));
}

}  // namespace quill
