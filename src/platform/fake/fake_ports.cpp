/*
 * Implements the out-of-line parts of the test fakes: prompts that log each question and answer
 * from queues, a fixed English (United States) locale, and a key-value store backed by a map.
 */
#include "platform/fake/fake_ports.h"

#include <array>
#include <cstdio>

namespace quill::fake {

namespace {
template <typename T>
T TakeFront(std::deque<T>& queue, T fallback) {
    if (queue.empty()) {
        return fallback;
    }
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

constexpr std::array<const char*, 12> kLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
}  // namespace

bool FakePrompts::AskYesNo(const std::string& text) {
    questions.push_back(text);
    return TakeFront(yesNoAnswers, false);
}

Prompts::InputResult FakePrompts::InputLine(const std::string& caption, const std::string& prompt,
                                            const std::string& initial, int maxLength) {
    // Caption and prompt are logged as one "caption: prompt" entry, in the same list as the other
    // dialogs' questions.
    questions.push_back(caption + ": " + prompt);
    inputMaxLengths.push_back(maxLength);
    // Without a queued answer the result is {false, initial}, so the initial text comes back
    // unchanged.
    return TakeFront(inputAnswers, InputResult{false, initial});
}

std::vector<std::string> FakePrompts::OpenFiles(const std::string& title,
                                                const std::string& /*filter*/) {
    questions.push_back(title);
    return TakeFront(openAnswers, {});
}

std::optional<std::string> FakePrompts::SaveFile(const std::string& title,
                                                 const std::string& filter,
                                                 const std::string& /*suggestedName*/) {
    questions.push_back(title);
    saveFilters.push_back(filter);
    // No queued answer means no file chosen; the filter is still recorded.
    return TakeFront(saveAnswers, std::optional<std::string>());
}

std::optional<std::string> FakePrompts::ChooseFolder(const std::string& title,
                                                     const std::string& /*start*/) {
    questions.push_back(title);
    return TakeFront(folderAnswers, std::optional<std::string>());
}

std::string FakeLocale::ShortDate(const LocalDateTime& t) const {
    // Month, day and year without padding: month 3 and day 7 give "3/7/" followed by the year.
    return std::to_string(t.month) + dateSeparator + std::to_string(t.day) + dateSeparator +
           std::to_string(t.year);
}

std::string FakeLocale::LongTime(const LocalDateTime& t) const {
    char buffer[32];
    // Maps the 24-hour clock to 12 hours: hour 0 gives 12 AM, hour 12 gives 12 PM, and hour 13
    // with 5 minutes and 9 seconds gives "1:05:09 PM".
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    std::snprintf(buffer, sizeof buffer, "%d%s%02d%s%02d %s", hour12, timeSeparator.c_str(),
                  t.minute, timeSeparator.c_str(), t.second, t.hour < 12 ? "AM" : "PM");
    return buffer;
}

std::string FakeLocale::ShortMonthName(int month) const {
    // The first three letters of the long name; an out-of-range month yields an empty long name
    // and so an empty short one.
    return LongMonthName(month).substr(0, 3);
}

std::string FakeLocale::LongMonthName(int month) const {
    return month >= 1 && month <= 12 ? kLongMonths[static_cast<size_t>(month - 1)] : "";
}

std::optional<std::string> FakeKeyValueStore::Read(const std::string& section,
                                                   const std::string& name) const {
    auto it = values.find({section, name});
    if (it == values.end()) {
        return std::nullopt;
    }
    return it->second;
}

void FakeKeyValueStore::Write(const std::string& section, const std::string& name,
                              const std::string& value) {
    // A repeated write replaces the value, but writeOrder gets one entry per call, so repeats show
    // up there.
    values[{section, name}] = value;
    writeOrder.push_back(section + "/" + name);
}

}  // namespace quill::fake
