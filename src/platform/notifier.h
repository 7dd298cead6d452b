#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quill {

// A button of a desktop notice; `run` is called when the user picks it.
struct NoticeAction {
    std::string key;    // stable identifier, unique within the notice
    std::string label;  // what the button says
    std::function<void()> run;
};

struct Notice {
    std::string summary;
    std::string body;  // plain text
    std::vector<NoticeAction> actions;
};

// Shows notices on the desktop (the notification service). Showing is best effort: a
// desktop without the service loses the notice, nothing else.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void Notify(Notice notice) = 0;
};

}  // namespace quill
