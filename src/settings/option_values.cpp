#include "settings/option_values.h"

#include "support/errors.h"

namespace quill {

namespace {
bool IsFlag(OptionKind kind) {
    return kind == OptionKind::Check || kind == OptionKind::Radio || kind == OptionKind::Down;
}
bool IsNumber(OptionKind kind) {
    return kind == OptionKind::ItemIndex || kind == OptionKind::Tag;
}
}  // namespace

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

bool OptionValues::operator==(const OptionValues& other) const {
    return flags_ == other.flags_ && texts_ == other.texts_ && numbers_ == other.numbers_;
}

}  // namespace quill
