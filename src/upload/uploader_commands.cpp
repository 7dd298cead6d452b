/*
 * Runs the user's commands on imported uploaders: importing through a file dialog, importing from
 * outside with a confirmation per file, removing, testing and listing names. Each command first
 * asks the busy hook and refuses with a message while a picture is being sent. Imports go through
 * the store's plan-then-store steps file by file. The changed hook fires only when the store was
 * written.
 */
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
    // Without a busy hook, nothing is ever refused.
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
    // Busy is checked again in ImportAll after the dialog returns; a cancelled dialog gives an
    // empty list and shows no message.
    return ImportFiles(
        prompts_.OpenFiles("Import uploader", "Uploader files (*.sxcu);;All files (*)"));
}

std::vector<std::string> UploaderCommands::ImportFiles(const std::vector<std::string>& files) {
    return ImportAll(files, false);
}

std::vector<std::string> UploaderCommands::ImportFromOutside(
    const std::vector<std::string>& files) {
    // With confirm set, the user is asked before each file is imported, and the question names the
    // host its pictures would go to.
    return ImportAll(files, true);
}

std::vector<std::string> UploaderCommands::ImportAll(const std::vector<std::string>& files,
                                                     bool confirm) {
    if (files.empty() || RefuseWhileBusy()) {
        return {};
    }
    std::vector<std::string> stored;
    std::string written;
    std::string already;
    // A QuillError for one file is shown together with its path, and the loop goes on to the
    // remaining files.
    for (const std::string& file : files) {
        try {
            if (const auto result = ImportOne(file, confirm)) {
                stored.push_back(result->serviceName);
                // Names are sorted into newly written and already stored; for example, new names a
                // then b build written as "a", "b" with their quotes.
                std::string& names = result->written ? written : already;
                names += (names.empty() ? "\"" : ", \"") + result->serviceName + "\"";
            }
        } catch (const QuillError& e) {
            prompts_.ShowError(file + ": " + e.what());
        }
    }
    // The changed hook runs once for the whole batch, and only when something was written.
    if (!written.empty() && hooks_.changed) {
        hooks_.changed();
    }
    if (!written.empty()) {
        prompts_.ShowMessage("Imported uploader " + written + ".");
    }
    if (!already.empty()) {
        prompts_.ShowMessage("Uploader " + already + " is imported already; nothing changed.");
    }
    // Both new and already-present names are returned, in file order; declined and failed files
    // are left out.
    return stored;
}

std::optional<UploaderStore::ImportResult> UploaderCommands::ImportOne(const std::string& file,
                                                                       bool confirm) {
    const UploaderStore::ImportPlan plan = store_.PlanImport(file);
    // An already stored file goes to Store without any prompt, even when confirm is set.
    if (plan.storedAlready) {
        return store_.Store(plan, UploaderStore::OnClash::KeepBoth);  // changes nothing
    }
    const std::string shownName =
        plan.uploader.name.empty() ? plan.serviceName : plan.uploader.name;
    const std::string host = UploaderHost(plan.uploader);
    if (confirm && !prompts_.AskYesNo("Import the custom uploader \"" + shownName + "\" from " +
                                      file + "?\nIt sends pictures to " + host + ".")) {
        return std::nullopt;
    }
    UploaderStore::OnClash onClash = UploaderStore::OnClash::KeepBoth;
    // The user is asked only on a clash with a different uploader of the same name; answering No
    // keeps both, the new one under keepBothName.
    if (plan.clash == UploaderStore::ImportPlan::Clash::Other) {
        const bool replace = prompts_.AskYesNo(
            "An uploader named \"" + plan.serviceName +
            "\" is imported already; it sends pictures to " + plan.clashHost +
            ".\nReplace it with \"" + shownName + "\", which sends pictures to " + host +
            "?\n\nYes: \"" + plan.serviceName + "\" sends pictures to " + host +
            " from now on.\nNo: both are kept, this one as \"" + plan.keepBothName + "\".");
        if (replace) {
            onClash = UploaderStore::OnClash::Replace;
        }
    }
    return store_.Store(plan, onClash);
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
    // On a failure the reason is shown; a send without a link shows the status bar text if there
    // is one, otherwise the message ends with a period.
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
