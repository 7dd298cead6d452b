#pragma once

#include <string>

#include "log/removal_pages.h"
#include "log/upload_log.h"
#include "platform/prompts.h"
#include "support/errors.h"
#include "upload/upload_dispatcher.h"

namespace quill {

// Each upload's row in the upload log.
class UploadLogRows : public UploadLogSink {
public:
    explicit UploadLogRows(UploadLog& log) : log_(log) {}
    void AddLog(const std::string& url, const std::string& fileName) override {
        log_.AddLog(url, fileName);
    }

private:
    UploadLog& log_;
};

// What follows a finished upload besides its log row: the desktop is told (when `notices`
// is given), and a delivered upload's removal page is kept beside the log (when
// `removalPages` is given; none in an extra instance). A removal page that cannot be saved
// is reported on its own.
class UploadFollowUps : public UploadListener {
public:
    UploadFollowUps(RemovalPages* removalPages, UploadListener* notices, Prompts& prompts)
        : removalPages_(removalPages), notices_(notices), prompts_(prompts) {}
    void UploadFinished(const UploadReport& report) override {
        if (notices_ != nullptr) {
            notices_->UploadFinished(report);
        }
        if (removalPages_ != nullptr && report.delivered && !report.deleteUrl.empty()) {
            try {
                removalPages_->Remember(report.link, report.deleteUrl);
            } catch (const QuillError& e) {
                prompts_.ShowError(e.what());
            }
        }
    }

private:
    RemovalPages* removalPages_;
    UploadListener* notices_;
    Prompts& prompts_;
};

}  // namespace quill
