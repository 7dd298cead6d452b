#include "app/program_route.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fixtures/user_dirs.h"

namespace quill {
namespace {

TEST(ProgramForTest, OnlyWindowHandOverAndCaptureNeedTheWindowProgram) {
    const std::pair<RunMode, const char*> cases[] = {
        {RunMode::Window, kWindowProgram},           {RunMode::HandOver, kWindowProgram},
        {RunMode::Capture, kWindowProgram},          {RunMode::Upload, kHeadlessProgram},
        {RunMode::ImportUploader, kHeadlessProgram}, {RunMode::Help, kHeadlessProgram},
        {RunMode::Version, kHeadlessProgram},        {RunMode::UsageError, kHeadlessProgram}};
    for (const auto& [mode, program] : cases) {
        EXPECT_STREQ(ProgramFor(mode), program) << static_cast<int>(mode);
    }
}

class CompanionProgramPathTest : public testing::UserDirsTest {
protected:
    // An executable (or, with mode 0600, a plain) file at `relative` under the test folder.
    std::string Program(const std::string& relative, mode_t mode = 0700) const {
        const std::string path = dirs_.root() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteTempFile("x", "#!/bin/sh\n");
        std::filesystem::copy_file(dirs_.tempDir() + "/x", path);
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string Self() const { return dirs_.root() + "/bin/quill-uploader"; }
};

TEST_F(CompanionProgramPathTest, PrefersTheInstalledFolderOverAFileBesideTheCommand) {
    Program("bin/quill-uploader-gui");
    const std::string installed = Program("libexec/quill-uploader/quill-uploader-gui");
    EXPECT_EQ(std::filesystem::canonical(
                  CompanionProgramPath(Self(), kWindowProgram, "../libexec/quill-uploader")),
              std::filesystem::canonical(installed));
}

TEST_F(CompanionProgramPathTest, FindsTheProgramBesideTheCommandInABuildTree) {
    const std::string beside = Program("bin/quill-uploader-headless");
    EXPECT_EQ(CompanionProgramPath(Self(), kHeadlessProgram, "../libexec/quill-uploader"), beside);
}

TEST_F(CompanionProgramPathTest, TakesNoFileThatCannotRunAndGivesNothingWhenNoneCan) {
    Program("libexec/quill-uploader/quill-uploader-gui", 0600);
    EXPECT_EQ(CompanionProgramPath(Self(), kWindowProgram, "../libexec/quill-uploader"), "");
    const std::string beside = Program("bin/quill-uploader-gui");
    EXPECT_EQ(CompanionProgramPath(Self(), kWindowProgram, "../libexec/quill-uploader"), beside);
}

}  // namespace
}  // namespace quill
