/*
 * Runs uploads from the command line without a window. The arguments become a service index and a
 * list of paths, the service defaulting to the stored selection; a stored selection with a known
 * problem stops everything unless --service names one. An UploadStack is assembled with prompts
 * and a view writing to the error stream, a desktop that does nothing, and a per-file deadline,
 * then each path with a picture extension is dispatched in turn. Links go to env.out and
 * everything else to env.err.
 */
#include "upload/headless_upload.h"

#include "platform/headless/no_desktop.h"
#include "platform/headless/stream_prompts.h"
#include "support/paths.h"
#include "support/terminal_text.h"
#include "support/text_search.h"
#include "upload/service_list.h"
#include "upload/upload_stack.h"

namespace quill {

namespace {

constexpr const char* kUsage = "usage: quill-uploader --upload [--service NAME] PATH...";

// Writes status texts to the error stream through PrintableText, ignores progress and button
// states, and reports the fixed service and "Direct Link" choice of the command.
class StreamView : public UploadView {
public:
    StreamView(std::ostream& err, int service, bool directLink)
        : err_(err), service_(service), directLink_(directLink) {}
    void SetStatusText(const std::string& text) override { err_ << PrintableText(text) << '\n'; }
    void SetStatusBarText(const std::string& text) override { err_ << PrintableText(text) << '\n'; }
    void SetProgressMax(uint64_t) override {}
    void SetProgressPosition(uint64_t) override {}
    void SetCancelEnabled(bool) override {}
    void SetDeleteEnabled(bool) override {}
    void SetLinkButtonsEnabled(bool) override {}
    int SelectedService() const override { return service_; }
    bool DirectLink() const override { return directLink_; }

private:
    std::ostream& err_;
    int service_;
    bool directLink_;
};

struct Request {
    int service = -1;
    bool serviceNamed = false;  // by --service, else the stored selection
    std::vector<std::string> paths;
};

// Fails, meaning a usage error, when the first argument is not --upload, --service has no value or
// names an unknown service, any other "--" option appears, or no path is given. A later --service
// overrides an earlier one; example: {"--upload", "--service", "X", "a.png"} looks up "x".
bool ParseArgs(const std::vector<std::string>& args, int storedService,
               const std::vector<std::string>& imported, Request& request) {
    if (args.empty() || args[0] != "--upload") {
        return false;
    }
    request.service = storedService;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--service") {
            if (i + 1 >= args.size()) {
                return false;
            }
            const std::optional<int> index = ServiceIndexForName(AsciiLower(args[++i]), imported);
            if (!index) {
                return false;
            }
            request.service = *index;
            request.serviceNamed = true;
        } else if (args[i].rfind("--", 0) == 0) {
            return false;
        } else {
            request.paths.push_back(args[i]);
        }
    }
    // Paths alone are accepted; at least one is required.
    return !request.paths.empty();
}

}  // namespace

int RunHeadlessUpload(const std::vector<std::string>& args, HeadlessEnv& env,
                      std::vector<UploaderStore::Entry> uploaders) {
    const std::vector<std::string> imported = ServiceNamesOf(uploaders);
    Request request;
    if (!ParseArgs(args, env.storedService, imported, request)) {
        env.err << kUsage << '\n';
        return 2;
    }
    // The stored selection's problem matters only when --service is absent.
    if (!request.serviceNamed && !env.storedServiceProblem.empty()) {
        env.err << PrintableText(env.storedServiceProblem)
                << "\nNothing was sent; name a service with --service NAME.\n";
        return 1;
    }
    StreamPrompts prompts(env.err);
    StreamView view(env.err, request.service, env.directLink);
    HttpLimits limits;
    // The lambda gives the same timeout each time the client asks for a request's deadline.
    limits.deadline = [timeout = env.uploadTimeout] { return timeout; };
    NoDesktop desktop;
    const bool logging = env.enableLogging;
    UploadStack stack(
        UploadStack::Ports{prompts, desktop, desktop, nullptr, env.waiter, env.locale, env.http},
        env.endpoints,
        UploadStack::Collaborators{view, env.optimizer, env.preview, env.log,
                                   [logging] {
                                       return UploadOptions{logging, false, false};
                                   },
                                   env.tempFolder},
        std::move(limits), UploadStack::CustomServices{std::move(uploaders), nullptr});
    // Every file goes with the choices of this command: the service it names (or the stored
    // one) and the stored "Direct Link" box.
    UploadChoices choices{std::nullopt, env.directLink};
    // choices.service is set only for an index inside the word list; a stored -1 leaves it empty.
    const std::vector<std::string> words = ServiceWords(imported);
    if (request.service >= 0 && static_cast<size_t>(request.service) < words.size()) {
        choices.service = words[static_cast<size_t>(request.service)];
    }
    int status = 0;
    for (const std::string& path : request.paths) {
        // A non-picture is reported and skipped; the status becomes 1 but the other paths still
        // go.
        if (!HasPictureExtension(path)) {
            env.err << "Skipped, not a picture: " << path << '\n';
            status = 1;
            continue;
        }
        // Flushing after each link lets a reading process see it before the next file is sent.
        if (stack.Dispatcher().SetUpload(UploadRequest{path, choices})) {
            env.out << stack.State().LastLink << '\n' << std::flush;
        } else {
            status = 1;
        }
    }
    return status;
}

}  // namespace quill
