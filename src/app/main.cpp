// quill-uploader [FILES...] [SERVICE]
// quill-uploader --hand-over [FILES...] [SERVICE]
//   hands the files to the running instance and brings it forward; starts normally when
//   none runs (what desktop launchers and file managers call).
// quill-uploader --upload [--service SERVICE] PATH...
//   sends the pictures without a window (and without a display) and prints their links.
// quill-uploader --capture area|window|active|clipboard
//   asks the running instance for that capture, as its tool button would (what a desktop
//   shortcut calls); starts an instance that makes it when none runs. `window` opens the
//   window picker; `active` captures the window that is active when the request arrives.
// quill-uploader --import-uploader FILE...
//   stores custom uploader files and prints the service names they are used by.
// quill-uploader --help | --version
//
// This command only chooses the program that does the work (see app/program_route.h): it
// links nothing but the C++ library, so the headless commands start without the cost of
// the window libraries and the window starts without the cost of the headless ones.
#include <algorithm>
#include <string>
#include <vector>

#include "app/invocation.h"
#include "app/program_route.h"

int main(int argc, char** argv) {
    // Which program does the work depends on the options alone, never on the imported
    // uploaders' names (those only make more `--service` words valid for `--upload`).
    const quill::Invocation invocation =
        quill::ParseInvocation(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    quill::ExecCompanionProgram(quill::ProgramFor(invocation.mode), argv);
    return quill::kExitFailure;
}
