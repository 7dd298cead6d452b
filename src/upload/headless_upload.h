#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/locale.h"
#include "platform/prompts.h"
#include "platform/waiter.h"
#include "settings/endpoints.h"
#include "upload/upload_dispatcher.h"

namespace quill {

// Prompts without a screen: every text goes to `err`; questions are answered No and
// dialogs cancelled.
class StreamPrompts : public Prompts {
public:
    explicit StreamPrompts(std::ostream& err) : err_(err) {}
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    InputResult InputLine(const std::string& caption, const std::string& prompt,
                          const std::string& initial, int maxLength) override;
    std::vector<std::string> OpenFiles(const std::string& title,
                                       const std::string& filter) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::string& filter,
                                        const std::string& suggestedName) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override;

private:
    std::ostream& err_;
};

// What the headless mode takes from the program: the stored settings and the parts other
// folders provide.
struct HeadlessEnv {
    const Endpoints& endpoints;
    int storedService;   // the stored ComboBox1 selection: 0 Imgur, 1 ImageShack
    bool directLink;     // the stored "Direct Link" box
    bool enableLogging;  // OptEnableLogging
    SizeOptimizer& optimizer;
    PicturePreview& preview;  // decodes the picture without showing it
    UploadLogSink* log;       // none in an extra instance
    const Locale& locale;
    Waiter& waiter;
    std::string tempFolder;  // ends in "/"
    std::ostream& out;       // links
    std::ostream& err;       // every message and status text
};

// The extension rule of the queue: ".jpg", ".png", ".gif" and ".bmp", in any letter case.
bool IsQueueablePicture(const std::string& path);

// quill-uploader --upload [--service imgur|imageshack] PATH...
// `args` are the arguments after the program name, starting with "--upload". Returns the
// exit status: 0 every path sent, 1 any skipped or failed, 2 a usage error.
int RunHeadlessUpload(const std::vector<std::string>& args, HeadlessEnv& env);

}  // namespace quill
