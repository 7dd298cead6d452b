#pragma once

#include <string>
#include <variant>
#include <vector>

#include "settings/options.h"

namespace quill {

// How one persisted control property is stored: the entry is named
// "<control>_<property>" and holds "TRUE"/"FALSE", a decimal number or the edit's text.
enum class OptionKind {
    Check,      // check box: Checked
    Radio,      // radio button: Checked; exclusive within its group
    Down,       // mode button: Down
    Edit,       // edit: Text, as typed
    ItemIndex,  // drop-down list: ItemIndex
    Tag,        // any control: Tag
    Value,      // spin box: Value, a whole number from minNumber to maxNumber
};

struct OptionSpec {
    std::string control;
    OptionKind kind;
    std::string defaultValue;  // "TRUE"/"FALSE", a number or a text
    std::string group;         // radio group; empty for the others
    int maxNumber = 0;         // ItemIndex: the highest valid index; Value: the highest value
    int minNumber = 0;         // Value: the lowest value
};

// The values the upload time limit (SettingsOptions::UploadTimeout) may take, in seconds. No
// "unlimited": a transfer without an end is what the limit is there to prevent.
inline constexpr int kMinUploadTimeout = 1;
inline constexpr int kMaxUploadTimeout = 24 * 60 * 60;

// The longest finished edits may be kept to be opened again (SettingsOptions::EditHistoryDays),
// in days: ten years.
inline constexpr int kMaxEditHistoryDays = 3650;

// The kinds of field each typed snapshot has.
template <typename Options>
struct OptionMembers;
template <>
struct OptionMembers<SettingsOptions> {
    using Type = std::variant<bool SettingsOptions::*, std::string SettingsOptions::*,
                              int SettingsOptions::*>;
};
template <>
struct OptionMembers<MainWindowOptions> {
    using Type = std::variant<bool MainWindowOptions::*, int MainWindowOptions::*>;
};

// One option of a typed snapshot: how it is stored, and the field that holds it.
template <typename Options>
struct OptionField {
    using Member = typename OptionMembers<Options>::Type;
    OptionSpec spec;
    Member member;
};

// The entry name of an option: "OptEnableLogging_Checked", "ComboBox1_ItemIndex", ...
std::string EntryName(const OptionSpec& spec);

// The settings window's options, in the order they are saved and restored. This table is
// the one place that names each option; defaults come from SettingsOptions.
const std::vector<OptionField<SettingsOptions>>& SettingsFields();
const std::vector<OptionSpec>& SettingsSchema();

// The main window's persisted values, in their order.
const std::vector<OptionField<MainWindowOptions>>& MainWindowFields();
const std::vector<OptionSpec>& MainWindowSchema();

// The control name of a settings option, from its field: OptionName(&SettingsOptions::QPNG).
const std::string& OptionName(bool SettingsOptions::*member);
const std::string& OptionName(std::string SettingsOptions::*member);
const std::string& OptionName(int SettingsOptions::*member);

// The section of the options file that holds both windows' values.
inline constexpr const char* kOptionsSection = "QuilletUploader";

}  // namespace quill
