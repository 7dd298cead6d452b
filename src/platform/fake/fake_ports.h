/*
 * Provides fakes of the platform ports for tests. Each fake records what the code under test asked
 * for in public fields and answers from values the test sets beforehand. Prompts answer from one
 * queue per dialog kind, consumed front first. The clipboard, locale, key-value store and taskbar
 * keep plain state that a test can read or change directly. The fakes share nothing, so each test
 * builds the ones it needs.
 */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/key_value_store.h"
#include "platform/locale.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/taskbar_progress.h"

namespace quill::fake {

// Records every prompt; answers come from queues the test fills (defaults: "No", cancel).
class FakePrompts : public Prompts {
public:
    // Texts passed to ShowMessage, in call order; errors does the same for ShowError.
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    // One entry per asking dialog: the AskYesNo text, "caption: prompt" for InputLine, and the
    // title of each file or folder dialog.
    std::vector<std::string> questions;
    std::vector<int> inputMaxLengths;      // maxLength of each InputLine
    std::vector<std::string> saveFilters;  // filter of each SaveFile
    // Answer queues, one per dialog kind. Each call takes the front entry, and an empty queue
    // gives No, a cancelled input, no files or no path.
    std::deque<bool> yesNoAnswers;
    std::deque<InputResult> inputAnswers;
    std::deque<std::vector<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<std::optional<std::string>> folderAnswers;

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    bool AskYesNo(const std::string& text) override;
    InputResult InputLine(const std::string& caption, const std::string& prompt,
                          const std::string& initial, int maxLength) override;
    std::vector<std::string> OpenFiles(const std::string& title,
                                       const std::string& filter) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::string& filter,
                                        const std::string& suggestedName) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override;
};

class FakeShell : public Shell {
public:
    std::vector<std::string> openedUrls;
    std::vector<std::string> openedFolders;
    std::vector<std::string> openedDocuments;
    void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
    void OpenFolder(const std::string& path) override { openedFolders.push_back(path); }
    void OpenDocument(const std::string& path) override { openedDocuments.push_back(path); }
};

class FakeClipboard : public Clipboard {
public:
    std::string text;
    // Set alone, it reports a picture that Image cannot return, as for a clipboard holding a
    // picture that cannot be read.
    bool hasImage = false;  // also true while `image` holds a picture
    std::optional<Bitmap> image;
    std::function<void()> changed;
    void SetText(const std::string& t) override {
        text = t;
        // Setting text drops the picture and the hasImage flag, while SetImage leaves the text as
        // it is.
        image.reset();
        hasImage = false;
    }
    std::string Text() const override { return text; }
    bool HasImage() const override { return hasImage || image.has_value(); }
    std::optional<Bitmap> Image() const override { return image; }
    // Neither setter runs the change handler; only Change does.
    void SetImage(const Bitmap& picture) override { image = picture; }
    void OnChanged(std::function<void()> handler) override { changed = std::move(handler); }
    // What the desktop does when another program changes the clipboard.
    void Change() {
        // An empty handler, which OnChanged stores when one is removed, is skipped.
        if (changed) {
            changed();
        }
    }
};

// English (United States) formats, with the separators a test may change.
class FakeLocale : public Locale {
public:
    // Optional, so a test can report a locale with no decimal separator.
    std::optional<std::string> decimalSeparator = ".";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";

    std::optional<std::string> DecimalSeparator() const override { return decimalSeparator; }
    std::string ShortDate(const LocalDateTime& t) const override;  // M/d/yyyy
    std::string LongTime(const LocalDateTime& t) const override;   // h:mm:ss AM
    std::string DateSeparator() const override { return dateSeparator; }
    std::string TimeSeparator() const override { return timeSeparator; }
    std::string ShortMonthName(int month) const override;
    std::string LongMonthName(int month) const override;
    std::string AmDesignator() const override { return "AM"; }
    std::string PmDesignator() const override { return "PM"; }
};

class FakeKeyValueStore : public KeyValueStore {
public:
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::vector<std::string> writeOrder;  // "section/name" in the order written
    // Counts Flush calls; writes show in values at once, whatever this count is.
    int flushes = 0;

    std::optional<std::string> Read(const std::string& section,
                                    const std::string& name) const override;
    void Write(const std::string& section, const std::string& name,
               const std::string& value) override;
    void Flush() override { ++flushes; }
};

class FakeTaskbarProgress : public TaskbarProgress {
public:
    // Raw completed and total pairs, unscaled, in call order.
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    std::vector<TaskbarState> states;
    void SetProgress(uint64_t completed, uint64_t total) override {
        progress.emplace_back(completed, total);
    }
    void SetState(TaskbarState state) override { states.push_back(state); }
};

}  // namespace quill::fake
