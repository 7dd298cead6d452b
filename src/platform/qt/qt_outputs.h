#pragma once

#include <vector>

#include "platform/portal_picture.h"

namespace quill {

// Qt's screens as a Wayland compositor lays them out (logical pixels and scale).
std::vector<LogicalOutput> QtLogicalOutputs();

}  // namespace quill
