#include "upload/headless_upload.h"

#include "support/text_search.h"
#include "upload/upload_stack.h"

namespace quill {

namespace {

constexpr const char* kUsage =
    "usage: quill-uploader --upload [--service imgur|imageshack] PATH...";

class StreamView : public UploadView {
public:
    StreamView(std::ostream& err, int service, bool directLink)
        : err_(err), service_(service), directLink_(directLink) {}
    void SetStatusText(const std::string& text) override { err_ << text << '\n'; }
    void SetStatusBarText(const std::string& text) override { err_ << text << '\n'; }
    void SetProgressMax(uint64_t) override {}
    void SetProgressPosition(uint64_t) override {}
    void SetCancelEnabled(bool) override {}
    void SetDeleteEnabled(bool) override {}
    void SetLinkButtonsEnabled(bool) override {}
    int SelectedService() const override { return service_; }
    bool DirectLink() const override { return directLink_; }
    UploadState& State() override { return state_; }

private:
    std::ostream& err_;
    int service_;
    bool directLink_;
    UploadState state_;
};

// Neither the clipboard nor the browser is used without a window.
class NoDesktop : public Shell, public Clipboard {
public:
    void OpenUrl(const std::string&) override {}
    void OpenFolder(const std::string&) override {}
    void SetText(const std::string&) override {}
    std::string Text() const override { return {}; }
    bool HasImage() const override { return false; }
    std::optional<Bitmap> Image() const override { return std::nullopt; }
    void SetImage(const Bitmap&) override {}
    void OnChanged(std::function<void()>) override {}
};

struct Request {
    int service = -1;
    std::vector<std::string> paths;
};

bool ParseArgs(const std::vector<std::string>& args, int storedService, Request& request) {
    if (args.empty() || args[0] != "--upload") {
        return false;
    }
    request.service = storedService;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--service") {
            if (i + 1 >= args.size()) {
                return false;
            }
            const std::string name = AsciiLower(args[++i]);
            if (name != "imgur" && name != "imageshack") {
                return false;
            }
            request.service = name == "imgur" ? 0 : 1;
        } else if (args[i].rfind("--", 0) == 0) {
            return false;
        } else {
            request.paths.push_back(args[i]);
        }
    }
    return !request.paths.empty();
}

}  // namespace

void StreamPrompts::ShowMessage(const std::string& text) {
    err_ << text << '\n';
}
void StreamPrompts::ShowError(const std::string& text) {
    err_ << text << '\n';
}
bool StreamPrompts::AskYesNo(const std::string& text) {
    err_ << text << '\n';
    return false;
}
Prompts::InputResult StreamPrompts::InputLine(const std::string&, const std::string&,
                                              const std::string&, int) {
    return {};
}
std::vector<std::string> StreamPrompts::OpenFiles(const std::string&, const std::string&) {
    return {};
}
std::optional<std::string> StreamPrompts::SaveFile(const std::string&, const std::string&,
                                                   const std::string&) {
    return std::nullopt;
}
std::optional<std::string> StreamPrompts::ChooseFolder(const std::string&, const std::string&) {
    return std::nullopt;
}

bool IsQueueablePicture(const std::string& path) {
    const std::string name =
        path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : AsciiLower(name.substr(dot));
    return ext == ".jpg" || ext == ".png" || ext == ".gif" || ext == ".bmp";
}

int RunHeadlessUpload(const std::vector<std::string>& args, HeadlessEnv& env) {
    Request request;
    if (!ParseArgs(args, env.storedService, request)) {
        env.err << kUsage << '\n';
        return 2;
    }
    StreamPrompts prompts(env.err);
    StreamView view(env.err, request.service, env.directLink);
    NoDesktop desktop;
    const bool logging = env.enableLogging;
    UploadStack stack(
        UploadStack::Ports{prompts, desktop, desktop, nullptr, env.waiter, env.locale},
        env.endpoints,
        UploadStack::Collaborators{view, env.optimizer, env.preview, env.log,
                                   [logging] {
                                       return UploadOptions{logging, false, false};
                                   },
                                   env.tempFolder, [] {}});
    int status = 0;
    for (const std::string& path : request.paths) {
        if (!IsQueueablePicture(path)) {
            env.err << "Skipped, not a picture: " << path << '\n';
            status = 1;
            continue;
        }
        if (stack.Dispatcher().SetUpload(path)) {
            env.out << view.State().LastLink << '\n' << std::flush;
        } else {
            status = 1;
        }
    }
    return status;
}

}  // namespace quill
