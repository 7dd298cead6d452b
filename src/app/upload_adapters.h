#pragma once

#include <string>

#include "log/upload_log.h"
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

}  // namespace quill
