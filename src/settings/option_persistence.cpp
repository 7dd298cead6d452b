/*
 * Moves option values between an OptionValues set and the store's options section, one entry per
 * schema spec, named by EntryName. Restoring parses each stored text by the spec's kind through
 * ParseFlag or ParseNumber and applies it with the typed setters; text that fails to parse, or
 * falls outside the spec's limits, is skipped. Saving turns each value back into the text those
 * parsers read.
 */
#include "settings/option_persistence.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quill {

namespace {
// Upper-cases ASCII letters only; the cast to unsigned char keeps bytes above 127 from reaching
// toupper as negative values.
std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

void RestoreOne(const OptionSpec& spec, const std::string& stored, OptionValues& values) {
    switch (spec.kind) {
        case OptionKind::Check:
        case OptionKind::Radio:
        case OptionKind::Down:
            // An unreadable flag such as "maybe" is skipped; for a radio, a stored TRUE goes
            // through SetFlag and so clears the rest of its group.
            if (auto flag = ParseFlag(stored)) {
                values.SetFlag(spec.control, *flag);
            }
            break;
        case OptionKind::Edit:
            // Edit text is taken exactly as stored, an empty text included.
            values.SetText(spec.control, stored);
            break;
        case OptionKind::ItemIndex:
            // An index the list does not have would leave no entry selected: keep the default.
            if (auto n = ParseNumber(stored); n && *n >= 0 && *n <= spec.maxNumber) {
                values.SetNumber(spec.control, *n);
            }
            break;
        case OptionKind::Tag:
            // Tags accept any int, negative ones included, since a Tag spec carries no limits.
            if (auto n = ParseNumber(stored)) {
                values.SetNumber(spec.control, *n);
            }
            break;
        case OptionKind::Value:
            // Outside its range (a hand-edited 0 meaning "no limit") the default holds.
            if (auto n = ParseNumber(stored); n && *n >= spec.minNumber && *n <= spec.maxNumber) {
                values.SetNumber(spec.control, *n);
            }
            break;
    }
}

std::string Stored(const OptionSpec& spec, const OptionValues& values) {
    switch (spec.kind) {
        case OptionKind::Check:
        case OptionKind::Radio:
        case OptionKind::Down:
            return values.Flag(spec.control) ? "TRUE" : "FALSE";
        case OptionKind::Edit:
            return values.Text(spec.control);
        case OptionKind::ItemIndex:
        case OptionKind::Tag:
        case OptionKind::Value:
            return std::to_string(values.Number(spec.control));
    }
    return {};
}
}  // namespace

std::optional<bool> ParseFlag(std::string_view text) {
    const std::string word = Upper(text);
    // Words are matched before numbers, so "y" or "Yes" is true, while "0" falls through to the
    // number test and is false, and "-3" is true.
    if (word == "TRUE" || word == "YES" || word == "Y") {
        return true;
    }
    if (word == "FALSE" || word == "NO" || word == "N") {
        return false;
    }
    if (auto n = ParseNumber(text)) {
        return *n != 0;
    }
    return std::nullopt;
}

std::optional<int> ParseNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts no leading '+' or spaces; "12abc" fails because parsing stops short of
    // the end, and "99999999999" fails with result_out_of_range.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

void RestoreOptions(const KeyValueStore& store, OptionValues& values) {
    for (const OptionSpec& spec : values.schema()) {
        if (auto stored = store.Read(kOptionsSection, EntryName(spec))) {
            RestoreOne(spec, *stored, values);
        }
    }
}

void SaveOptions(KeyValueStore& store, const OptionValues& values) {
    for (const OptionSpec& spec : values.schema()) {
        store.Write(kOptionsSection, EntryName(spec), Stored(spec, values));
    }
}

}  // namespace quill
