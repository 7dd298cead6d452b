#include "app/command_router.h"

#include "platform/guarded.h"

namespace quill {

void CommandRouter::Set(CommandId id, std::function<void()> work) {
    if (work) {
        work_[id] = std::move(work);
    } else {
        work_.erase(id);
    }
}

void CommandRouter::Run(CommandId id) {
    const auto found = work_.find(id);
    if (found == work_.end()) {
        return;
    }
    // A copy: the command may replace its own work while it runs.
    const std::function<void()> work = found->second;
    Guarded(prompts_, work);
}

}  // namespace quill
