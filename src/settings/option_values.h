#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "settings/option_schema.h"

namespace quill {

// The current state of a set of options (one window's persisted controls), by control name.
// Selecting a radio button clears the other members of its group, as radio buttons do.
class OptionValues {
public:
    // Starts with every option at its default.
    explicit OptionValues(const std::vector<OptionSpec>& schema);

    const std::vector<OptionSpec>& schema() const { return *schema_; }

    // Check, radio and down states. Throws QuillError for a name that is not a flag.
    bool Flag(const std::string& control) const;
    void SetFlag(const std::string& control, bool on);
    // Edit texts.
    const std::string& Text(const std::string& control) const;
    void SetText(const std::string& control, const std::string& text);
    // Item indexes and tags.
    int Number(const std::string& control) const;
    void SetNumber(const std::string& control, int value);

    bool operator==(const OptionValues& other) const;

private:
    const OptionSpec& Spec(const std::string& control) const;

    const std::vector<OptionSpec>* schema_;
    std::map<std::string, bool> flags_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, int> numbers_;
};

// The typed snapshots and the stored values, converted through the schema's fields.
SettingsOptions SettingsOptionsFrom(const OptionValues& values);
OptionValues ValuesOf(const SettingsOptions& options);
MainWindowOptions MainWindowOptionsFrom(const OptionValues& values);
OptionValues ValuesOf(const MainWindowOptions& options);

// Where other parts of the program read the options at the moment they act: the settings
// window's controls in the program, a plain set of values headless and in tests.
class OptionsSource {
public:
    virtual ~OptionsSource() = default;
    virtual SettingsOptions Current() const = 0;
};

class FixedOptions : public OptionsSource {
public:
    explicit FixedOptions(SettingsOptions options = {}) : options_(std::move(options)) {}
    SettingsOptions Current() const override { return options_; }
    SettingsOptions& options() { return options_; }

private:
    SettingsOptions options_;
};

}  // namespace quill
