#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "upload/custom/uploader_store.h"

namespace quill {

// quill-uploader --import-uploader FILE...: stores each uploader file, printing the service
// name it is now used by on `out` and every refusal on `err`. No other uploader is ever
// replaced: one whose name is taken by another uploader gets the next free name (said on
// `err`), and one stored already changes nothing. Returns 0 when every file was imported,
// 1 when any was refused (the others are still imported).
int RunImportUploaders(const std::vector<std::string>& files, UploaderStore& store,
                       std::ostream& out, std::ostream& err);

}  // namespace quill
