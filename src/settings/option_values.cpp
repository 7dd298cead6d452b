/*
 * Keeps one window's option state in three maps split by kind (flags, numbers, texts), seeded from
 * a schema's defaults, and converts between that state and the typed snapshots. Setters look the
 * control up in the schema and throw QuillError for an unknown name or wrong kind, while getters
 * consult only the map of their kind. The conversions walk a window's field table and dispatch on
 * each field's member-pointer type. Only a pointer to the schema is kept, so the schema must
 * outlive the values.
 */
#include "settings/option_values.h"

#include <type_traits>
#include <variant>

#include "support/errors.h"

namespace quill {

namespace {
bool IsFlag(OptionKind kind) {
    return kind == OptionKind::Check || kind == OptionKind::Radio || kind == OptionKind::Down;
}
bool IsNumber(OptionKind kind) {
    return kind == OptionKind::ItemIndex || kind == OptionKind::Tag || kind == OptionKind::Value;
}
}  // namespace

// Flags are true only for the exact text "TRUE", numbers are parsed with stoi, and Edit text is
// copied as it stands.
OptionValues::OptionValues(const std::vector<OptionSpec>& schema) : schema_(&schema) {
    for (const OptionSpec& spec : schema) {
        if (IsFlag(spec.kind)) {
            flags_[spec.control] = spec.defaultValue == "TRUE";
        } else if (IsNumber(spec.kind)) {
            numbers_[spec.control] = std::stoi(spec.defaultValue);
        } else {
            texts_[spec.control] = spec.defaultValue;
        }
    }
}

// Linear search in schema order; the first spec with the name wins.
const OptionSpec& OptionValues::Spec(const std::string& control) const {
    for (const OptionSpec& spec : *schema_) {
        if (spec.control == control) {
            return spec;
        }
    }
    throw QuillError("Unknown option: " + control);
}

bool OptionValues::Flag(const std::string& control) const {
    auto it = flags_.find(control);
    if (it == flags_.end()) {
        throw QuillError("Not a check option: " + control);
    }
    return it->second;
}

void OptionValues::SetFlag(const std::string& control, bool on) {
    const OptionSpec& spec = Spec(control);
    if (!IsFlag(spec.kind)) {
        throw QuillError("Not a check option: " + control);
    }
    // Selecting a radio clears every radio with the same group name, itself included, before
    // setting it; clearing a radio touches only that one, so a group can end with none selected.
    if (on && spec.kind == OptionKind::Radio) {
        for (const OptionSpec& other : *schema_) {
            if (other.kind == OptionKind::Radio && other.group == spec.group) {
                flags_[other.control] = false;
            }
        }
    }
    flags_[control] = on;
}

const std::string& OptionValues::Text(const std::string& control) const {
    auto it = texts_.find(control);
    if (it == texts_.end()) {
        throw QuillError("Not a text option: " + control);
    }
    return it->second;
}

void OptionValues::SetText(const std::string& control, const std::string& text) {
    if (Spec(control).kind != OptionKind::Edit) {
        throw QuillError("Not a text option: " + control);
    }
    texts_[control] = text;
}

int OptionValues::Number(const std::string& control) const {
    auto it = numbers_.find(control);
    if (it == numbers_.end()) {
        throw QuillError("Not a number option: " + control);
    }
    return it->second;
}

void OptionValues::SetNumber(const std::string& control, int value) {
    if (!IsNumber(Spec(control).kind)) {
        throw QuillError("Not a number option: " + control);
    }
    numbers_[control] = value;
}

// Compares the values only, not which schema each set was built from.
bool OptionValues::operator==(const OptionValues& other) const {
    return flags_ == other.flags_ && texts_ == other.texts_ && numbers_ == other.numbers_;
}

namespace {
template <typename Options>
Options TypedFrom(const OptionValues& values, const std::vector<OptionField<Options>>& fields) {
    Options options;
    for (const OptionField<Options>& field : fields) {
        const std::string& name = field.spec.control;
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(options.*member)>;
                // The member type picks the getter, so a field whose table kind does not match its
                // type throws from that getter.
                if constexpr (std::is_same_v<Value, bool>) {
                    options.*member = values.Flag(name);
                } else if constexpr (std::is_same_v<Value, int>) {
                    options.*member = values.Number(name);
                } else {
                    options.*member = values.Text(name);
                }
            },
            field.member);
    }
    return options;
}

template <typename Options>
OptionValues ValuesFrom(const Options& options, const std::vector<OptionField<Options>>& fields,
                        const std::vector<OptionSpec>& schema) {
    // Starts from schema defaults, so a radio whose default is TRUE stays selected unless the
    // snapshot clears it in the first pass.
    OptionValues values(schema);
    // Radio buttons only when selected, so a group with none selected stays so and the
    // selected member is not cleared by a later one.
    for (const OptionField<Options>& field : fields) {
        const std::string& name = field.spec.control;
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(options.*member)>;
                if constexpr (std::is_same_v<Value, bool>) {
                    if (field.spec.kind != OptionKind::Radio) {
                        values.SetFlag(name, options.*member);
                    } else if (!(options.*member)) {
                        values.SetFlag(name, false);
                    }
                } else if constexpr (std::is_same_v<Value, int>) {
                    values.SetNumber(name, options.*member);
                } else {
                    values.SetText(name, options.*member);
                }
            },
            field.member);
    }
    // Second pass: each selected radio is set in table order and clears its group, so if a
    // snapshot marks two members of one group, the later one wins; Japanese and American both true
    // leaves American. Radio fields come only from Radio(), which takes a bool member, so std::get
    // finds that alternative.
    for (const OptionField<Options>& field : fields) {
        if (field.spec.kind == OptionKind::Radio &&
            options.*(std::get<bool Options::*>(field.member))) {
            values.SetFlag(field.spec.control, true);
        }
    }
    return values;
}
}  // namespace

SettingsOptions SettingsOptionsFrom(const OptionValues& values) {
    return TypedFrom(values, SettingsFields());
}

OptionValues ValuesOf(const SettingsOptions& options) {
    return ValuesFrom(options, SettingsFields(), SettingsSchema());
}

MainWindowOptions MainWindowOptionsFrom(const OptionValues& values) {
    return TypedFrom(values, MainWindowFields());
}

OptionValues ValuesOf(const MainWindowOptions& options) {
    return ValuesFrom(options, MainWindowFields(), MainWindowSchema());
}

}  // namespace quill
