#pragma once

#include <string>
#include <vector>

#include "platform/notifier.h"

namespace quill::fake {

// Keeps every notice; a test runs an action as the desktop would when it is clicked.
class FakeNotifier : public Notifier {
public:
    std::vector<Notice> notices;
    void Notify(Notice notice) override { notices.push_back(std::move(notice)); }
    // Runs the action `key` of the last notice; false when it has none such.
    bool Click(const std::string& key) {
        if (notices.empty()) {
            return false;
        }
        for (const NoticeAction& action : notices.back().actions) {
            if (action.key == key) {
                action.run();
                return true;
            }
        }
        return false;
    }
};

}  // namespace quill::fake
