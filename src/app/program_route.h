#pragma once

#include <string>

#include "app/invocation.h"

namespace quill {

// The `quill-uploader` command is a small launcher over two programs, so that a command that
// shows no window never loads the window libraries: the window program (window, hand-over
// and capture requests) and the headless one (everything else).
inline constexpr const char* kWindowProgram = "quill-uploader-gui";
inline constexpr const char* kHeadlessProgram = "quill-uploader-headless";

// The program that carries out `mode`.
const char* ProgramFor(RunMode mode);

// Where `name` is: in the installed program folder (`installedFolder`, relative to the folder
// of `self`) or, in a build tree, beside `self`. Empty when neither holds an executable file.
std::string CompanionProgramPath(const std::string& self, const std::string& name,
                                 const std::string& installedFolder);

// Replaces this process with `name` (found as above from this executable), with the same
// arguments, so the process keeps its id, its open descriptors and its environment.
// Returns only when that fails, after printing why on standard error.
void ExecCompanionProgram(const char* name, char** argv);

}  // namespace quill
