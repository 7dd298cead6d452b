#pragma once

#include <functional>
#include <optional>

#include "platform/clipboard.h"
#include "platform/notifier.h"
#include "platform/shell.h"
#include "upload/upload_report.h"

namespace quill {

// Whether a finished upload is announced on the desktop: only while the main window is not
// the active one (the status bar shows it otherwise), and only with notices switched on.
struct NoticeConditions {
    bool windowActive = false;
    bool noticesOn = true;
};

// Tells the desktop how an upload ended when the user is looking elsewhere: "Picture sent!"
// with the link and the buttons Open and Copy (and "Open removal page" when there is one),
// or the failure's text.
class UploadNotices : public UploadListener {
public:
    struct Deps {
        Notifier& notifier;
        Shell& shell;
        Clipboard& clipboard;
        std::function<NoticeConditions()> conditions;  // asked at each finished upload
    };

    explicit UploadNotices(Deps deps) : d_(std::move(deps)) {}

    void UploadFinished(const UploadReport& report) override;

    // The notice for `report`, if one is due. Its actions act on this object's ports.
    std::optional<Notice> NoticeFor(const UploadReport& report, const NoticeConditions& conditions);

private:
    Deps d_;
};

}  // namespace quill
