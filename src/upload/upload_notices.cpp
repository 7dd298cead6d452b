/*
 * Turns each finished upload's report into a desktop notice and hands it to the notifier, unless
 * the window is active or notices are off.
 */
#include "upload/upload_notices.h"

#include <utility>

namespace quill {

std::optional<Notice> UploadNotices::NoticeFor(const UploadReport& report,
                                               const NoticeConditions& conditions) {
    // This is checked before the report's outcome, so neither a success nor a failure is announced
    // while the window is active.
    if (conditions.windowActive || !conditions.noticesOn) {
        return std::nullopt;
    }
    if (!report.delivered) {
        if (report.failure.empty()) {
            return std::nullopt;
        }
        return Notice{"Picture not sent", report.failure, {}};
    }
    Notice notice{"Picture sent!", report.link, {}};
    // The link is captured by copy, so the actions outlive the report; they also capture this, so
    // this object must outlive the notice.
    const std::string link = report.link;
    notice.actions.push_back({"open", "Open", [this, link] { OpenWebAddress(d_.shell, link); }});
    notice.actions.push_back({"copy", "Copy", [this, link] { d_.clipboard.SetText(link); }});
    if (!report.deleteUrl.empty()) {
        const std::string page = report.deleteUrl;
        notice.actions.push_back(
            {"remove", "Open removal page", [this, page] { OpenWebAddress(d_.shell, page); }});
    }
    return notice;
}

void UploadNotices::UploadFinished(const UploadReport& report) {
    if (std::optional<Notice> notice = NoticeFor(report, d_.conditions())) {
        d_.notifier.Notify(std::move(*notice));
    }
}

}  // namespace quill
