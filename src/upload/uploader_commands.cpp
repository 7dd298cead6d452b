#include "upload/uploader_commands.h"

namespace quill {

namespace {
constexpr const char* kBusyText = "Wait until the picture being sent has gone.";
}

UploaderCommands::UploaderCommands(UploaderStore& store, Prompts& prompts, Hooks hooks)
    : store_(store), prompts_(prompts), hooks_(std::move(hooks)) {}

std::vector<std::string> UploaderCommands::Names() const {
    return ServiceNamesOf(store_.List());
}

bool UploaderCommands::RefuseWhileBusy() {
    if (hooks_.busy && hooks_.busy()) {
        prompts_.ShowMessage(kBusyText);
        return true;
    }
    return false;
}

std::vector<std::string> UploaderCommands::Import() {
    if (RefuseWhileBusy()) {
        return {};
    }
    return ImportFiles(
        prompts_.OpenFiles("Import uploader", "Uploader files (*.sxcu);;All files (*)"));
}

std::vector<std::string> UploaderCommands::ImportFiles(const std::vector<std::string>& files) {
    if (files.empty() || RefuseWhileBusy()) {
        return {};
    }
    std::vector<std::string> imported;
    for (const std::string& file : files) {
        try {
            imported.push_back(store_.Import(file));
        } catch (const QuillError& e) {
            prompts_.ShowError(file + ": " + e.what());
        }
    }
    if (!imported.empty()) {
        if (hooks_.changed) {
            hooks_.changed();
        }
        std::string names;
        for (const std::string& name : imported) {
            names += (names.empty() ? "\"" : ", \"") + name + "\"";
        }
        prompts_.ShowMessage("Imported uploader " + names + ".");
    }
    return imported;
}

bool UploaderCommands::Remove(const std::string& serviceName) {
    if (serviceName.empty() || RefuseWhileBusy() ||
        !prompts_.AskYesNo("Remove the uploader \"" + serviceName + "\"?")) {
        return false;
    }
    const bool removed = store_.Remove(serviceName);
    if (removed && hooks_.changed) {
        hooks_.changed();
    }
    return removed;
}

void UploaderCommands::Test(const std::string& serviceName) {
    if (serviceName.empty() || RefuseWhileBusy() || !hooks_.test) {
        return;
    }
    const UploadOutcome outcome = hooks_.test(serviceName);
    if (!outcome.sent) {
        prompts_.ShowMessage("Test failed: " + outcome.failure);
    } else if (outcome.link.empty()) {
        prompts_.ShowMessage(
            "Test sent, but no link was found in the answer" +
            (outcome.statusBarText.empty() ? std::string(".") : ": " + outcome.statusBarText));
    } else {
        std::string text = "Test picture sent: " + outcome.link;
        if (!outcome.deleteUrl.empty()) {
            text += "\nRemoval page: " + outcome.deleteUrl;
        }
        prompts_.ShowMessage(text);
    }
}

}  // namespace quill
