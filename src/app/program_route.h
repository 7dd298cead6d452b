#pragma once

#include <string>

#include "app/invocation.h"

namespace quill {

// The `quill-uploader` command does every job that shows no window itself, and replaces
// itself with the window program for the rest, so that a command that shows no window never
// loads the window libraries and the window never loads what only the command needs.
// The window program: the window, --hand-over, --capture and --edit.
inline constexpr const char* kWindowProgram = "quill-uploader-gui";
inline constexpr const char* kCommand = "quill-uploader";  // everything else

// The program that carries out `mode`.
const char* ProgramFor(RunMode mode);

// Where `name` (one of the two programs or a module of the command) is: in its installed
// folder (relative to the folder of `self`) or, in a build tree, beside `self`. Empty when
// neither holds a file `name` that allows `access` (X_OK for a program, R_OK for a module).
std::string CompanionProgramPath(const std::string& self, const std::string& name,
                                 const std::string& installedFolder, int access);

// The path of the command's module `file`, found as above from this executable (never
// through a search path); its installed path when it is nowhere, empty when this
// executable's own path cannot be read.
std::string CommandModulePath(const std::string& file);

// Replaces this process with `name` (found as above from this executable), with the same
// arguments, so the process keeps its id, its open descriptors and its environment.
// Returns only when that fails, after printing why on standard error.
void ExecCompanionProgram(const char* name, char** argv);

}  // namespace quill
