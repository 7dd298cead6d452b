/*
 * Checks that the settings schema names each control once and that both schemas agree with their
 * option structs. A value set built from a schema alone must convert back to the
 * default-constructed struct. OptionName must map a member pointer to its field's name, and
 * EntryName must give the stored name of a spec. Typed options must survive being turned into
 * stored values with ValuesOf and read back.
 */
#include "settings/option_schema.h"

#include <gtest/gtest.h>

#include <set>

#include "settings/option_values.h"

namespace quill {
namespace {

TEST(OptionSchema, EachOptionIsNamedOnceWithItsFieldsDefault) {
    std::set<std::string> names;
    for (const OptionSpec& spec : SettingsSchema()) {
        // insert reports false for a name already present, so a repeated control fails and is
        // printed.
        EXPECT_TRUE(names.insert(spec.control).second) << spec.control;
    }
    // 39 is the number of distinct controls, so adding or removing a settings option must change
    // it.
    EXPECT_EQ(names.size(), 39u);
    // A spec default that differs from its field's initializer makes the converted struct unequal
    // to the default one.
    EXPECT_EQ(SettingsOptionsFrom(OptionValues(SettingsSchema())), SettingsOptions{});
    EXPECT_EQ(MainWindowOptionsFrom(OptionValues(MainWindowSchema())), MainWindowOptions{});
    EXPECT_EQ(OptionName(&SettingsOptions::OptUsePrimaryMonitor), "OptUsePrimaryMonitor");
    EXPECT_EQ(OptionName(&SettingsOptions::FolderEdit), "FolderEdit");
    EXPECT_EQ(OptionName(&SettingsOptions::UploadTimeout), "UploadTimeout");
    EXPECT_EQ(OptionName(&SettingsOptions::EditHistoryDays), "EditHistoryDays");
    // The stored entry name of a spec differs from its control name, as these two expectations
    // show.
    EXPECT_EQ(EntryName(SettingsSchema().at(0)), "ContextQuillet_Checked");
    EXPECT_EQ(EntryName(MainWindowSchema().at(0)), "ComboBox1_ItemIndex");
}

TEST(OptionSchema, TypedOptionsRoundTripThroughStoredValues) {
    SettingsOptions options;
    options.SizeOriginal = false;
    options.Size1200 = true;
    options.QPNG = false;  // a radio group with none selected stays so
    options.QSize = "900";
    options.OptCloseApp = true;
    options.OptNotify = false;  // on by default: switching it off must be stored
    options.UploadTimeout = 45;
    options.OptEditCaptures = true;
    options.EditHistoryDays = 0;  // keeps none
    // The untyped reads below check the stored form by control name before the typed round trip
    // compares whole structs.
    const OptionValues values = ValuesOf(options);
    EXPECT_TRUE(values.Flag("OptEditCaptures"));
    EXPECT_FALSE(values.Flag("OptNotify"));
    EXPECT_TRUE(values.Flag("Size1200"));
    EXPECT_FALSE(values.Flag("SizeOriginal"));
    EXPECT_FALSE(values.Flag("QPNG") || values.Flag("QJpeg100") || values.Flag("QJpeg85"));
    EXPECT_EQ(values.Text("QSize"), "900");
    EXPECT_EQ(SettingsOptionsFrom(values), options);

    MainWindowOptions stored;
    stored.serviceChoice = 1;
    stored.directlink = false;
    stored.areaHintTag = 1;
    EXPECT_EQ(MainWindowOptionsFrom(ValuesOf(stored)), stored);
}

}  // namespace
}  // namespace quill
