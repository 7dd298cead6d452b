#include "settings/option_schema.h"

namespace quill {

namespace {
OptionSpec Check(const char* name, bool on) {
    return {name, OptionKind::Check, on ? "TRUE" : "FALSE", "", 0};
}
OptionSpec Radio(const char* name, const char* group, bool on) {
    return {name, OptionKind::Radio, on ? "TRUE" : "FALSE", group, 0};
}
OptionSpec Edit(const char* name, const char* text) {
    return {name, OptionKind::Edit, text, "", 0};
}
}  // namespace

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
    }
    return spec.control;
}

const std::vector<OptionSpec>& SettingsSchema() {
    static const std::vector<OptionSpec> schema = {
        Check("ContextQuillet", true),
        Check("ContextImageShack", true),
        Radio("SizeOriginal", "Resize", true),
        Radio("Size800", "Resize", false),
        Radio("Size1200", "Resize", false),
        Radio("Size1600", "Resize", false),
        Check("SizeResizeIf", false),
        Edit("SizeResizeKB", "500"),
        Radio("QPNG", "Quality", true),
        Radio("QJpeg100", "Quality", false),
        Radio("QJpeg85", "Quality", false),
        Check("QLower", true),
        Edit("QSize", "500"),
        Check("OptCopyToClipboard", false),
        Check("OptLaunchInBrowser", false),
        Check("OptCloseApp", false),
        Check("OptUsePrimaryMonitor", false),
        Check("OptCheckNewVersion", true),
        Check("OptEnableLogging", false),
        Check("DateNaming", true),
        Check("MPCFix", true),
        Check("RemoveExt", true),
        Check("AppNaming", true),
        Radio("Regional", "DateStyle", false),
        Radio("Japanese", "DateStyle", true),
        Radio("European", "DateStyle", false),
        Radio("American", "DateStyle", false),
        Edit("DateSeparator", "-"),
        Check("OptUseAlpha", false),
        Check("OptUseAlphaShort", true),
        Check("OptUseAMPM", false),
        Check("OptUseMs", false),
        Radio("UseAppFolder", "Folder", true),
        Radio("UseCustomFolder", "Folder", false),
        Edit("FolderEdit", "screenshot"),
    };
    return schema;
}

const std::vector<OptionSpec>& MainFormSchema() {
    static const std::vector<OptionSpec> schema = {
        {"ComboBox1", OptionKind::ItemIndex, "0", "", 1},
        {"directlink", OptionKind::Check, "TRUE", "", 0},
        {"PopupMenu2", OptionKind::Tag, "0", "", 0},
        {"CaptureOptionButton", OptionKind::Down, "FALSE", "", 0},
        {"UploadOptionButton", OptionKind::Down, "TRUE", "", 0},
    };
    return schema;
}

}  // namespace quill
