/*
 * Checks how option values move between OptionValues and a key-value store: ParseFlag turns stored
 * words into booleans, SaveOptions writes one entry per schema option in schema order, and
 * RestoreOptions reads them back, skipping any value it cannot use. Each option is stored in the
 * kOptionsSection section under its name plus a suffix for its kind, such as _Checked, _Text,
 * _Value, _ItemIndex, _Tag or _Down.
 */
#include "settings/option_persistence.h"

#include <gtest/gtest.h>

#include <ostream>

#include "fixtures/case_name.h"
#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

// expected is nullopt where the text is not a recognised word.
struct FlagCase {
    std::string name;
    std::string text;
    std::optional<bool> expected;
};
// Names each parameter in gtest output by its case name.
void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseFlagTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ParseFlagTest, ReadsWords) {
    EXPECT_EQ(ParseFlag(GetParam().text), GetParam().expected);
}

// Words match in any case, 1 and 0 count as well, and anything else, including a leading space or
// the empty string, gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseFlagTest,
    ::testing::Values(FlagCase{"True", "TRUE", true}, FlagCase{"LowerYes", "yes", true},
                      FlagCase{"LowerY", "y", true}, FlagCase{"MixedFalse", "FaLsE", false},
                      FlagCase{"No", "NO", false}, FlagCase{"N", "n", false},
                      FlagCase{"NumberOne", "1", true}, FlagCase{"NumberZero", "0", false},
                      FlagCase{"Empty", "", std::nullopt}, FlagCase{"Word", "maybe", std::nullopt},
                      FlagCase{"Spaced", " TRUE", std::nullopt}),
    testing::CaseName());

// Reads one option entry, showing "<missing>" in failures when it was never written.
std::string Stored(const fake::FakeKeyValueStore& store, const std::string& name) {
    return store.Read(kOptionsSection, name).value_or("<missing>");
}

TEST(OptionPersistenceTest, SavesEveryValueInSchemaOrderWithDefaults) {
    fake::FakeKeyValueStore store;
    SaveOptions(store, OptionValues(SettingsSchema()));
    // Exactly one write per schema option; positions 0 and 7 and the last two fix the order.
    ASSERT_EQ(store.writeOrder.size(), SettingsSchema().size());
    EXPECT_EQ(store.writeOrder.front(), "QuilletUploader/ContextQuillet_Checked");
    EXPECT_EQ(store.writeOrder[7], "QuilletUploader/SizeResizeKB_Text");
    EXPECT_EQ(store.writeOrder[store.writeOrder.size() - 2], "QuilletUploader/FolderEdit_Text");
    EXPECT_EQ(store.writeOrder.back(), "QuilletUploader/EditHistoryDays_Value");
    // Flags are written as TRUE or FALSE, numbers in decimal, and texts as typed.
    EXPECT_EQ(Stored(store, "OptEnableLogging_Checked"), "FALSE");
    EXPECT_EQ(Stored(store, "OptCheckNewVersion_Checked"), "TRUE");
    EXPECT_EQ(Stored(store, "OptUseAlphaShort_Checked"), "TRUE");
    EXPECT_EQ(Stored(store, "DateSeparator_Text"), "-");
    EXPECT_EQ(Stored(store, "FolderEdit_Text"), "screenshot");
    EXPECT_EQ(Stored(store, "UploadTimeout_Value"), "300");
    EXPECT_EQ(Stored(store, "EditHistoryDays_Value"), "30");

    fake::FakeKeyValueStore mainStore;
    // The main-window schema has five entries; the upload option button defaults to down and the
    // combo box to item 0.
    SaveOptions(mainStore, OptionValues(MainWindowSchema()));
    EXPECT_EQ(mainStore.writeOrder,
              (std::vector<std::string>{
                  "QuilletUploader/ComboBox1_ItemIndex", "QuilletUploader/directlink_Checked",
                  "QuilletUploader/PopupMenu2_Tag", "QuilletUploader/CaptureOptionButton_Down",
                  "QuilletUploader/UploadOptionButton_Down"}));
    EXPECT_EQ(Stored(mainStore, "UploadOptionButton_Down"), "TRUE");
    EXPECT_EQ(Stored(mainStore, "ComboBox1_ItemIndex"), "0");
}

TEST(OptionPersistenceTest, RestoresAcceptedWordsAndWritesThemBackAsTrue) {
    fake::FakeKeyValueStore store;
    store.Write(kOptionsSection, "OptEnableLogging_Checked", "YES");
    store.Write(kOptionsSection, "OptCloseApp_Checked", "y");
    store.Write(kOptionsSection, "QLower_Checked", "no");
    OptionValues values(SettingsSchema());
    RestoreOptions(store, values);
    EXPECT_TRUE(values.Flag("OptEnableLogging"));
    EXPECT_TRUE(values.Flag("OptCloseApp"));
    EXPECT_FALSE(values.Flag("QLower"));
    // Saving turns the accepted words into TRUE.
    SaveOptions(store, values);
    EXPECT_EQ(Stored(store, "OptEnableLogging_Checked"), "TRUE");
    EXPECT_EQ(Stored(store, "OptCloseApp_Checked"), "TRUE");
}

TEST(OptionPersistenceTest, LaterTrueMemberOfRadioGroupWins) {
    fake::FakeKeyValueStore store;
    // Two true sizes: the later one wins and clears the rest, SizeOriginal included; European
    // alone replaces the default Japanese.
    store.Write(kOptionsSection, "Size800_Checked", "TRUE");
    store.Write(kOptionsSection, "Size1600_Checked", "TRUE");
    store.Write(kOptionsSection, "European_Checked", "TRUE");
    OptionValues values(SettingsSchema());
    RestoreOptions(store, values);
    EXPECT_FALSE(values.Flag("SizeOriginal"));
    EXPECT_FALSE(values.Flag("Size800"));
    EXPECT_TRUE(values.Flag("Size1600"));
    EXPECT_TRUE(values.Flag("European"));
    EXPECT_FALSE(values.Flag("Japanese"));
}

TEST(OptionPersistenceTest, SkipsUnreadableValuesAndKeepsDefaults) {
    fake::FakeKeyValueStore store;
    // Bad values are skipped one at a time: the flag keeps its default true, both numbers keep 0,
    // and directlink is still applied.
    store.Write(kOptionsSection, "OptCheckNewVersion_Checked", "perhaps");
    store.Write(kOptionsSection, "ComboBox1_ItemIndex", "one");
    store.Write(kOptionsSection, "PopupMenu2_Tag", "1x");
    store.Write(kOptionsSection, "directlink_Checked", "FALSE");
    OptionValues settings(SettingsSchema());
    RestoreOptions(store, settings);
    EXPECT_TRUE(settings.Flag("OptCheckNewVersion"));
    OptionValues main(MainWindowSchema());
    RestoreOptions(store, main);
    EXPECT_EQ(main.Number("ComboBox1"), 0);
    EXPECT_EQ(main.Number("PopupMenu2"), 0);
    EXPECT_FALSE(main.Flag("directlink"));  // the readable value after the bad ones
}

TEST(OptionPersistenceTest, ItemIndexOutsideTheListKeepsTheSelection) {
    fake::FakeKeyValueStore store;
    // 7 is beyond the combo box's items and is ignored; a later restore of 1 into the same values
    // is applied.
    store.Write(kOptionsSection, "ComboBox1_ItemIndex", "7");
    OptionValues main(MainWindowSchema());
    RestoreOptions(store, main);
    EXPECT_EQ(main.Number("ComboBox1"), 0);
    store.Write(kOptionsSection, "ComboBox1_ItemIndex", "1");
    RestoreOptions(store, main);
    EXPECT_EQ(main.Number("ComboBox1"), 1);
}

// No stored value turns the upload time limit off: 0 or a value out of range keeps the default.
TEST(OptionPersistenceTest, UploadTimeLimitIsRestoredOnlyWithinItsRange) {
    struct Case {
        const char* stored;
        int restored;
    };
    // Both ends of 1..86400 are kept; 0, a negative, 86401 and text fall back to 300.
    for (const Case& c : {Case{"45", 45}, Case{"1", 1}, Case{"86400", 86400}, Case{"0", 300},
                          Case{"-5", 300}, Case{"86401", 300}, Case{"ten", 300}}) {
        fake::FakeKeyValueStore store;
        store.Write(kOptionsSection, "UploadTimeout_Value", c.stored);
        OptionValues values(SettingsSchema());
        RestoreOptions(store, values);
        EXPECT_EQ(SettingsOptionsFrom(values).UploadTimeout, c.restored) << c.stored;
    }
}

TEST(OptionPersistenceTest, EditTextsRoundTripAsTyped) {
    fake::FakeKeyValueStore store;
    OptionValues values(SettingsSchema());
    // An empty text, a 20-digit number and a path with spaces are kept as text and compare equal
    // after the round trip.
    values.SetText("SizeResizeKB", "");
    values.SetText("QSize", "99999999999999999999");
    values.SetText("FolderEdit", "/home/u/My Shots/");
    SaveOptions(store, values);
    OptionValues restored(SettingsSchema());
    RestoreOptions(store, restored);
    EXPECT_EQ(restored, values);
}

}  // namespace
}  // namespace quill
