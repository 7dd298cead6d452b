/*
 * Builds the static option tables of the settings and main windows, and from them the entry names,
 * the plain spec lists and the lookup from a SettingsOptions field to its control name. Each table
 * entry pairs an OptionSpec, whose default text comes from a default-constructed snapshot, with a
 * pointer to the field that holds the value. Tables and schemas are function-local statics built
 * on first call, and each schema copies its table's specs in order, so the two always line up.
 */
#include "settings/option_schema.h"

#include <type_traits>

#include "support/errors.h"

namespace quill {

namespace {
using SettingsField = OptionField<SettingsOptions>;
using MainWindowField = OptionField<MainWindowOptions>;

// Default-constructed snapshots: their member initializers are the only source of each option's
// defaultValue text.
const SettingsOptions kSettingsDefaults{};
const MainWindowOptions kMainWindowDefaults{};

std::string FlagText(bool on) {
    return on ? "TRUE" : "FALSE";
}

SettingsField Check(const char* name, bool SettingsOptions::*member) {
    return {{name, OptionKind::Check, FlagText(kSettingsDefaults.*member), "", 0}, member};
}
SettingsField Radio(const char* name, bool SettingsOptions::*member, const char* group) {
    return {{name, OptionKind::Radio, FlagText(kSettingsDefaults.*member), group, 0}, member};
}
SettingsField Edit(const char* name, std::string SettingsOptions::*member) {
    return {{name, OptionKind::Edit, kSettingsDefaults.*member, "", 0}, member};
}
// highest goes to maxNumber and lowest to minNumber, following OptionSpec's field order; for
// UploadTimeout this gives 1 to 86400.
SettingsField Value(const char* name, int SettingsOptions::*member, int lowest, int highest) {
    return {
        {name, OptionKind::Value, std::to_string(kSettingsDefaults.*member), "", highest, lowest},
        member};
}

template <typename T>
std::string DefaultText(T value) {
    // Bools become "TRUE"/"FALSE", the text OptionValues reads back as a flag default; ints become
    // decimal text, so serviceChoice's 0 becomes "0" for stoi.
    if constexpr (std::is_same_v<T, bool>) {
        return FlagText(value);
    } else {
        return std::to_string(value);
    }
}

template <typename T>
MainWindowField Stored(const char* name, T MainWindowOptions::*member, OptionKind kind,
                       int maxNumber = 0) {
    // maxNumber matters only for ItemIndex; a Tag or Down field leaves it 0 and RestoreOne ignores
    // it for them.
    return {{name, kind, DefaultText(kMainWindowDefaults.*member), "", maxNumber}, member};
}

// Each option's name is the name of its field: written once, checked by the compiler.
#define QUILL_CHECK(field) Check(#field, &SettingsOptions::field)
#define QUILL_RADIO(field, group) Radio(#field, &SettingsOptions::field, group)
#define QUILL_EDIT(field) Edit(#field, &SettingsOptions::field)
#define QUILL_VALUE(field, lowest, highest) Value(#field, &SettingsOptions::field, lowest, highest)
#define QUILL_STORED(field, ...) Stored(#field, &MainWindowOptions::field, __VA_ARGS__)
// For main window fields whose entry name differs from the field name: the key string is used as
// the control name instead of the stringized field.
#define QUILL_STORED_AS(key, field, ...) Stored(key, &MainWindowOptions::field, __VA_ARGS__)

template <typename Options>
std::vector<OptionSpec> SpecsOf(const std::vector<OptionField<Options>>& fields) {
    // Specs are copied in table order, so a schema position matches its field's position in the
    // table.
    std::vector<OptionSpec> specs;
    specs.reserve(fields.size());
    for (const auto& field : fields) {
        specs.push_back(field.spec);
    }
    return specs;
}

template <typename Member>
const std::string& NameOf(Member member) {
    // Only the settings table is searched; a field matches when the variant holds the same
    // member-pointer type and the pointers are equal, and a field absent from the table throws
    // QuillError.
    for (const SettingsField& field : SettingsFields()) {
        if (const auto* held = std::get_if<Member>(&field.member); held && *held == member) {
            return field.spec.control;
        }
    }
    throw QuillError("Option without a schema entry");
}
}  // namespace

// A Check named OptNotify is stored as "OptNotify_Checked" and UploadTimeout as
// "UploadTimeout_Value"; radios share the Checked suffix with check boxes.
std::string EntryName(const OptionSpec& spec) {
    switch (spec.kind) {
        case OptionKind::Check:
        case OptionKind::Radio:
            return spec.control + "_Checked";
        case OptionKind::Down:
            return spec.control + "_Down";
        case OptionKind::Edit:
            return spec.control + "_Text";
        case OptionKind::ItemIndex:
            return spec.control + "_ItemIndex";
        case OptionKind::Tag:
            return spec.control + "_Tag";
        case OptionKind::Value:
            return spec.control + "_Value";
    }
    // Reached only for a kind outside the listed enumerators; the bare control name is returned.
    return spec.control;
}

const std::vector<OptionField<SettingsOptions>>& SettingsFields() {
    // This order is the order RestoreOptions and SaveOptions walk, so within a radio group a later
    // stored TRUE overrides an earlier one.
    static const std::vector<SettingsField> fields = {
        QUILL_CHECK(ContextQuillet),
        QUILL_CHECK(ContextImageShack),
        QUILL_RADIO(SizeOriginal, "Resize"),
        QUILL_RADIO(Size800, "Resize"),
        QUILL_RADIO(Size1200, "Resize"),
        QUILL_RADIO(Size1600, "Resize"),
        QUILL_CHECK(SizeResizeIf),
        QUILL_EDIT(SizeResizeKB),
        QUILL_RADIO(QPNG, "Quality"),
        QUILL_RADIO(QJpeg100, "Quality"),
        QUILL_RADIO(QJpeg85, "Quality"),
        QUILL_CHECK(QLower),
        QUILL_EDIT(QSize),
        QUILL_CHECK(OptCopyToClipboard),
        QUILL_CHECK(OptLaunchInBrowser),
        QUILL_CHECK(OptCloseApp),
        QUILL_CHECK(OptUsePrimaryMonitor),
        QUILL_CHECK(OptCheckNewVersion),
        QUILL_CHECK(OptEnableLogging),
        QUILL_CHECK(OptNotify),
        QUILL_CHECK(OptEditCaptures),
        QUILL_VALUE(UploadTimeout, kMinUploadTimeout, kMaxUploadTimeout),
        QUILL_CHECK(DateNaming),
        QUILL_CHECK(MPCFix),
        QUILL_CHECK(RemoveExt),
        QUILL_CHECK(AppNaming),
        QUILL_RADIO(Regional, "DateStyle"),
        QUILL_RADIO(Japanese, "DateStyle"),
        QUILL_RADIO(European, "DateStyle"),
        QUILL_RADIO(American, "DateStyle"),
        QUILL_EDIT(DateSeparator),
        QUILL_CHECK(OptUseAlpha),
        QUILL_CHECK(OptUseAlphaShort),
        QUILL_CHECK(OptUseAMPM),
        QUILL_CHECK(OptUseMs),
        QUILL_RADIO(UseAppFolder, "Folder"),
        QUILL_RADIO(UseCustomFolder, "Folder"),
        QUILL_EDIT(FolderEdit),
        QUILL_VALUE(EditHistoryDays, 0, kMaxEditHistoryDays),
    };
    return fields;
}

const std::vector<OptionSpec>& SettingsSchema() {
    // OptionValues keeps a pointer to the schema it is given; the static keeps that pointer valid
    // for the program's lifetime.
    static const std::vector<OptionSpec> schema = SpecsOf(SettingsFields());
    return schema;
}

const std::vector<OptionField<MainWindowOptions>>& MainWindowFields() {
    // The ItemIndex limit of 1 lets a restore accept ComboBox1 indexes 0 and 1 only.
    static const std::vector<MainWindowField> fields = {
        QUILL_STORED_AS("ComboBox1", serviceChoice, OptionKind::ItemIndex, 1),
        QUILL_STORED(directlink, OptionKind::Check),
        QUILL_STORED_AS("PopupMenu2", areaHintTag, OptionKind::Tag),
        QUILL_STORED(CaptureOptionButton, OptionKind::Down),
        QUILL_STORED(UploadOptionButton, OptionKind::Down),
    };
    return fields;
}

#undef QUILL_CHECK
#undef QUILL_RADIO
#undef QUILL_EDIT
#undef QUILL_VALUE
#undef QUILL_STORED
#undef QUILL_STORED_AS

const std::vector<OptionSpec>& MainWindowSchema() {
    static const std::vector<OptionSpec> schema = SpecsOf(MainWindowFields());
    return schema;
}

const std::string& OptionName(bool SettingsOptions::*member) {
    return NameOf(member);
}

const std::string& OptionName(std::string SettingsOptions::*member) {
    return NameOf(member);
}

const std::string& OptionName(int SettingsOptions::*member) {
    return NameOf(member);
}

}  // namespace quill
