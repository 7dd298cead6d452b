#pragma once

#include <string>
#include <vector>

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
};

struct OptionSpec {
    std::string control;
    OptionKind kind;
    std::string defaultValue;  // "TRUE"/"FALSE", a number or a text
    std::string group;         // radio group; empty for the others
    int maxNumber = 0;         // ItemIndex: the highest valid index
};

// The entry name of an option: "OptEnableLogging_Checked", "ComboBox1_ItemIndex", ...
std::string EntryName(const OptionSpec& spec);

// The settings window's options, in the order they are saved and restored.
const std::vector<OptionSpec>& SettingsSchema();

// The main window's persisted values, in their order.
const std::vector<OptionSpec>& MainFormSchema();

// The section of the options file that holds both windows' values.
inline constexpr const char* kOptionsSection = "QuilletUploader";

}  // namespace quill
