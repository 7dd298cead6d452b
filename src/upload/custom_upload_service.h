#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/placeholder_prompts.h"
#include "upload/custom/custom_uploader.h"
#include "upload/custom/uploader_template.h"
#include "upload/service_context.h"

namespace quill {

// Sends a picture as a custom uploader describes it and reads the links from the answer.
class CustomUploadService : public UploadService {
public:
    // The status-bar report made from the answer's header lines (status line first).
    using StatusReport = std::function<std::string(const std::vector<std::string>& header)>;

    // `prompts` answers interactive placeholders; null (headless) makes them fail with a
    // message saying so.
    CustomUploadService(ServiceContext ctx, CustomUploader uploader, PlaceholderPrompts* prompts,
                        StatusReport report = {});

    UploadOutcome Upload(const std::string& path) override;
    const CustomUploader& uploader() const { return uploader_; }

private:
    // How the texts read from `answer` are filled in; lookups run on a worker.
    TemplateContext AnswerContext(const std::string& fileName, const TemplateAnswer& answer,
                                  ReadingBudget& budget);
    void ReadAnswer(UploadOutcome& outcome, const std::string& fileName);
    std::string AnswerError(const std::string& fileName);

    ServiceContext ctx_;
    CustomUploader uploader_;
    PlaceholderPrompts* prompts_;
    StatusReport report_;
};

// A random multipart boundary that no text of a sane form contains.
std::string MakeFormBoundary();

}  // namespace quill
