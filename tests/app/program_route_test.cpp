/*
 * Checks which executable serves each run mode, and how CompanionProgramPath finds a sibling
 * program or module from the path of the one running. The fixture writes small scripts under a
 * temporary root, in the installed layout (bin beside libexec/quill-uploader) or side by side. The
 * tests show the search order: first the folder given relative to the running program's folder,
 * then the running program's own folder. Only a file with the requested access is taken.
 */
#include "app/program_route.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures/user_dirs.h"

namespace quill {
namespace {

TEST(ProgramForTest, OnlyWindowHandOverCaptureAndEditNeedTheWindowProgram) {
    const std::pair<RunMode, const char*> cases[] = {
        {RunMode::Window, kWindowProgram},  {RunMode::HandOver, kWindowProgram},
        {RunMode::Capture, kWindowProgram}, {RunMode::Edit, kWindowProgram},
        {RunMode::Upload, kCommand},        {RunMode::ImportUploader, kCommand},
        {RunMode::Help, kCommand},          {RunMode::Version, kCommand},
        {RunMode::UsageError, kCommand}};
    for (const auto& [mode, program] : cases) {
        EXPECT_STREQ(ProgramFor(mode), program) << static_cast<int>(mode);
    }
}

class CompanionProgramPathTest : public testing::UserDirsTest {
protected:
    // An executable (or, with mode 0600, a plain) file at `relative` under the test folder.
    std::string Program(const std::string& relative, mode_t mode = 0700) const {
        // std::filesystem::copy_file throws if the destination exists, so each relative path can
        // be made only once per test.
        std::string path = dirs_.root() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteTempFile("x", "#!/bin/sh\n");
        std::filesystem::copy_file(dirs_.tempDir() + "/x", path);
        ::chmod(path.c_str(), mode);
        return path;
    }
    // The command's own path. The first test below never creates it, because only its folder is
    // used for the search.
    std::string Self() const { return dirs_.root() + "/bin/quill-uploader"; }
};

TEST_F(CompanionProgramPathTest, PrefersTheInstalledFolderOverAFileBesideTheCommand) {
    Program("bin/quill-uploader-gui");
    const std::string installed = Program("libexec/quill-uploader/quill-uploader-gui");
    // The installed hit is reached through a '..' folder, so both sides are made canonical before
    // comparing.
    EXPECT_EQ(std::filesystem::canonical(
                  CompanionProgramPath(Self(), kWindowProgram, "../libexec/quill-uploader", X_OK)),
              std::filesystem::canonical(installed));
}

TEST_F(CompanionProgramPathTest, FindsTheCommandFromTheWindowProgramInBothLayouts) {
    const std::string window = Program("libexec/quill-uploader/quill-uploader-gui");
    const std::string installed = Program("bin/quill-uploader");
    EXPECT_EQ(std::filesystem::canonical(CompanionProgramPath(window, kCommand, "../../bin", X_OK)),
              std::filesystem::canonical(installed));
    const std::string beside = Program("libexec/quill-uploader/quill-uploader");
    std::filesystem::remove(installed);
    // With the installed command gone, the file beside the window program is taken, and its path
    // comes back exactly as built, so no canonical form is needed.
    EXPECT_EQ(CompanionProgramPath(window, kCommand, "../../bin", X_OK), beside);
}

TEST_F(CompanionProgramPathTest, TakesNoFileThatCannotRunAndGivesNothingWhenNoneCan) {
    Program("libexec/quill-uploader/quill-uploader-gui", 0600);
    // A 0600 file fails X_OK, and nothing lies beside the command either, so the result is empty
    // rather than the file that cannot run.
    EXPECT_EQ(CompanionProgramPath(Self(), kWindowProgram, "../libexec/quill-uploader", X_OK), "");
    const std::string beside = Program("bin/quill-uploader-gui");
    EXPECT_EQ(CompanionProgramPath(Self(), kWindowProgram, "../libexec/quill-uploader", X_OK),
              beside);
}

TEST_F(CompanionProgramPathTest, TakesAModuleThatCanBeReadThoughItCannotRun) {
    Program("bin/quill-uploader");
    const std::string module = Program("libexec/quill-uploader/quill-uploader-http.so", 0644);
    EXPECT_EQ(std::filesystem::canonical(CompanionProgramPath(Self(), "quill-uploader-http.so",
                                                              "../libexec/quill-uploader", R_OK)),
              std::filesystem::canonical(module));
    // The same 0644 module is refused when X_OK is asked, and no other candidate exists, so the
    // result is empty.
    EXPECT_EQ(
        CompanionProgramPath(Self(), "quill-uploader-http.so", "../libexec/quill-uploader", X_OK),
        "");
}

}  // namespace
}  // namespace quill
