#pragma once

#include <functional>
#include <map>

#include "app/commands.h"
#include "platform/prompts.h"

namespace quill {

// Runs the user's commands by id, each at an event boundary: whatever a command throws
// ends it and shows in the standard error box. Whoever owns the work of a command sets it.
class CommandRouter {
public:
    explicit CommandRouter(Prompts& prompts) : prompts_(prompts) {}

    // `work` runs the command from now on; empty: the command does nothing.
    void Set(CommandId id, std::function<void()> work);
    // Runs the command's work; nothing when none is set.
    void Run(CommandId id);

private:
    Prompts& prompts_;
    std::map<CommandId, std::function<void()>> work_;
};

}  // namespace quill
