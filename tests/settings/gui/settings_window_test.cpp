/*
 * Builds SettingsWindow over a fake key-value store and fake prompts, and checks its widgets by
 * object name with Find: defaults, validators, how stored values are restored, layout, and when
 * changes are written. Changes show in Current at once, but they are saved when the window closes,
 * which also flushes the store; SaveAtExit covers a window that was never closed. Folder questions
 * and error messages go through the prompts fake, which records them and hands out queued answers.
 */
#include "settings/gui/settings_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QValidator>

#include "fixtures/gui_test.h"
#include "platform/fake/fake_ports.h"
#include "support/errors.h"

namespace quill {
namespace {

// Each test builds its own window over these fakes; the store starts empty, so options start at
// their defaults.
class SettingsFormTest : public testing::GuiTest {
protected:
    fake::FakeKeyValueStore store_;
    fake::FakePrompts prompts_;
};

TEST_F(SettingsFormTest, ShowsEveryOptionWithDefaults) {
    SettingsWindow form(store_, prompts_, "/data/Quillet Uploader/");
    EXPECT_EQ(form.windowTitle(), "Settings");
    // The designed 701 x 296 and the editor's row below.
    EXPECT_EQ(form.size(), QSize(701, 296 + 22));
    // With an empty store the window's options equal a default-constructed SettingsOptions.
    EXPECT_EQ(form.Current(), SettingsOptions{});
    // The short-month box is checked by default but disabled while month names are off.
    EXPECT_FALSE(Find<QCheckBox>(&form, "OptUseAlphaShort")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(&form, "OptUseAlphaShort")->isChecked());
    EXPECT_EQ(Find<QCheckBox>(&form, "OptCloseApp")->text(), "Close app after upload");
    auto* editing = Find<QCheckBox>(&form, "OptEditCaptures");
    EXPECT_EQ(editing->text(), "Edit each capture before it is stored or sent");
    EXPECT_FALSE(editing->isChecked());
    EXPECT_GE(editing->geometry().top(), 296) << "below the designed area";
    EXPECT_EQ(Find<QRadioButton>(&form, "European")->toolTip(),
              "Use European Format\nExample 14-08-2006 - 16.20.05");
    // The captures folder cannot be typed into; only the folder picker fills it.
    auto* folder = Find<QLineEdit>(&form, "FolderEdit");
    EXPECT_FALSE(folder->isEnabled());
    EXPECT_TRUE(folder->isReadOnly());
    EXPECT_EQ(Find<QLineEdit>(&form, "DateSeparator")->maxLength(), 1);
    // Both values follow from the defaults: Japanese style with "-", and Captures under the data
    // folder passed to the constructor.
    EXPECT_EQ(form.CaptureDatePattern(), "yyyy-mm-dd - hh.nn.ss");
    EXPECT_EQ(form.CapturesFolder(), "/data/Quillet Uploader/Captures/");
}

TEST_F(SettingsFormTest, SizeEditsTakeDigitsOnly) {
    SettingsWindow form(store_, prompts_, "/d/");
    for (const char* name : {"SizeResizeKB", "QSize"}) {
        const QValidator* validator = Find<QLineEdit>(&form, name)->validator();
        ASSERT_NE(validator, nullptr) << name;
        QString typed = QStringLiteral("12a");
        int pos = 0;
        // A letter makes the text invalid, while an empty edit is allowed, so a size can be
        // cleared.
        EXPECT_EQ(validator->validate(typed, pos), QValidator::Invalid);
        QString empty;
        EXPECT_EQ(validator->validate(empty, pos), QValidator::Acceptable);
    }
}

TEST_F(SettingsFormTest, RestoresStoredValuesAndDerivedOnes) {
    // Stored words are read leniently: "y" counts as true.
    store_.Write("QuilletUploader", "OptCloseApp_Checked", "y");
    store_.Write("QuilletUploader", "Size800_Checked", "TRUE");
    // Both sizes are stored TRUE: the later member of the radio group wins.
    store_.Write("QuilletUploader", "Size1600_Checked", "TRUE");
    store_.Write("QuilletUploader", "European_Checked", "TRUE");
    store_.Write("QuilletUploader", "DateSeparator_Text", ".");
    store_.Write("QuilletUploader", "OptUseMs_Checked", "TRUE");
    store_.Write("QuilletUploader", "UseCustomFolder_Checked", "TRUE");
    store_.Write("QuilletUploader", "QPNG_Checked", "FALSE");
    store_.Write("QuilletUploader", "OptEditCaptures_Checked", "TRUE");
    SettingsWindow form(store_, prompts_, "/d/");
    EXPECT_TRUE(Find<QCheckBox>(&form, "OptCloseApp")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(&form, "OptEditCaptures")->isChecked());
    EXPECT_TRUE(form.Current().OptEditCaptures);
    EXPECT_TRUE(Find<QRadioButton>(&form, "Size1600")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(&form, "Size800")->isChecked());
    // Every quality radio stored "FALSE" or missing: none selected, as stored.
    EXPECT_FALSE(Find<QRadioButton>(&form, "QPNG")->isChecked());
    EXPECT_FALSE(form.Current().QPNG);
    EXPECT_EQ(form.CaptureDatePattern(), "dd.mm.yyyy - hh.nn.ss.zzz");
    // The custom folder with the default FolderEdit gives the relative "screenshot/".
    EXPECT_EQ(form.CapturesFolder(), "screenshot/");
}

TEST_F(SettingsFormTest, FolderPickerSetsCustomFolderWhichTakesEffectOnClose) {
    SettingsWindow form(store_, prompts_, "/d/");
    // The answer is queued before the click; the picker takes it when it asks its question.
    prompts_.folderAnswers.push_back(std::string("/home/u/shots"));
    Find<QToolButton>(&form, "SpeedButton5")->click();
    EXPECT_EQ(prompts_.questions.back(), "Select Captures Folder");
    EXPECT_EQ(Find<QLineEdit>(&form, "FolderEdit")->text(), "/home/u/shots");
    EXPECT_TRUE(Find<QRadioButton>(&form, "UseCustomFolder")->isChecked());
    // Picking only changes the controls: the captures folder still follows the options from before
    // until close saves them.
    EXPECT_EQ(form.CapturesFolder(), "/d/Captures/");

    form.show();
    form.close();
    EXPECT_EQ(form.CapturesFolder(), "/home/u/shots/");
    EXPECT_EQ(store_.Read("QuilletUploader", "FolderEdit_Text"), "/home/u/shots");
    EXPECT_EQ(store_.Read("QuilletUploader", "UseCustomFolder_Checked"), "TRUE");
    // Closing writes the options and flushes the store once.
    EXPECT_EQ(store_.flushes, 1);
    form.SaveAtExit();  // saved since the restore: not again
    EXPECT_EQ(store_.flushes, 1);

    // A cancelled pick, given as nullopt, leaves the folder text as it was.
    prompts_.folderAnswers.push_back(std::nullopt);
    Find<QToolButton>(&form, "SpeedButton5")->click();
    EXPECT_EQ(Find<QLineEdit>(&form, "FolderEdit")->text(), "/home/u/shots");
}

TEST_F(SettingsFormTest, SavesAtExitWhenNeverClosedAndReportsStoreErrors) {
    {
        // This window is destroyed without ever being shown or closed, so only SaveAtExit writes
        // the defaults.
        SettingsWindow form(store_, prompts_, "/d/");
        form.SaveAtExit();
    }
    EXPECT_EQ(store_.Read("QuilletUploader", "OptCheckNewVersion_Checked"), "TRUE");
    EXPECT_TRUE(store_.Read("QuilletUploader", "PixelsPerInch").has_value());

    // A store whose Flush throws: closing reports the message through the prompts and still hides
    // the window.
    struct FailingStore : fake::FakeKeyValueStore {
        void Flush() override { throw QuillError("Unable to create key 'x'"); }
    } failing;
    SettingsWindow form(failing, prompts_, "/d/");
    form.show();
    form.close();
    EXPECT_EQ(prompts_.errors, (std::vector<std::string>{"Unable to create key 'x'"}));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SettingsFormTest, UploadTimeLimitIsASpinBoxKeptWithTheOtherOptions) {
    store_.Write("QuilletUploader", "UploadTimeout_Value", "45");
    SettingsWindow form(store_, prompts_, "/d/");
    auto* limit = Find<QSpinBox>(&form, "UploadTimeout");
    EXPECT_EQ(limit->value(), 45);
    EXPECT_EQ(limit->minimum(), 1);  // no "unlimited"
    EXPECT_EQ(limit->maximum(), 86400);
    EXPECT_EQ(limit->suffix(), " s");
    // The spin box must fit inside the window.
    EXPECT_TRUE(form.rect().contains(limit->geometry()));
    limit->setValue(120);
    // Current reads the spin box live, before anything is saved.
    EXPECT_EQ(form.Current().UploadTimeout, 120);
    form.show();
    form.close();
    EXPECT_EQ(store_.Read("QuilletUploader", "UploadTimeout_Value"), "120");
}

// How long edits are kept to be opened again: 30 days unless stored otherwise, 0 keeping
// none; beside it the button that forgets them all now, through whoever keeps them.
TEST_F(SettingsFormTest, EditHistoryDaysAndForgetSitBesideTheEditorsOption) {
    store_.Write("QuilletUploader", "EditHistoryDays_Value", "0");
    SettingsWindow form(store_, prompts_, "/d/");
    auto* days = Find<QSpinBox>(&form, "EditHistoryDays");
    EXPECT_EQ(days->value(), 0);
    EXPECT_EQ(days->minimum(), 0);
    EXPECT_EQ(days->maximum(), 3650);
    EXPECT_EQ(days->suffix(), " days");
    days->setValue(7);
    EXPECT_EQ(form.Current().EditHistoryDays, 7);
    form.show();
    form.close();
    EXPECT_EQ(store_.Read("QuilletUploader", "EditHistoryDays_Value"), "7");
    // A new window over the same store restores the saved 7; one over an empty store starts at 30.
    EXPECT_EQ(SettingsWindow(store_, prompts_, "/d/").Current().EditHistoryDays, 7);
    fake::FakeKeyValueStore fresh;
    EXPECT_EQ(SettingsWindow(fresh, prompts_, "/d/").Current().EditHistoryDays, 30);

    auto* forget = Find<QPushButton>(&form, "ForgetEditHistory");
    EXPECT_EQ(forget->text(), "Forget edit history");
    forget->click();  // nobody keeps edits: nothing happens
    int forgotten = 0;
    form.SetEditHistoryForgetting([&] { ++forgotten; });
    forget->click();
    EXPECT_EQ(forgotten, 1);
    // A throwing forget action is shown as an error message instead of escaping the click.
    form.SetEditHistoryForgetting([] { throw QuillError("cannot remove"); });
    forget->click();
    EXPECT_EQ(prompts_.errors, std::vector<std::string>{"cannot remove"});

    const QRect editing = Find<QCheckBox>(&form, "OptEditCaptures")->geometry();
    // Both controls sit inside the window, clear of the editing checkbox and of each other, and no
    // higher than the editor's row.
    for (const QWidget* control : std::initializer_list<const QWidget*>{days, forget}) {
        EXPECT_TRUE(form.rect().contains(control->geometry()));
        EXPECT_FALSE(control->geometry().intersects(editing));
        EXPECT_GE(control->geometry().top(), 295) << "in the editor's row";
    }
    EXPECT_FALSE(days->geometry().intersects(forget->geometry()));
}

// Without a tray nothing is hidden to it, and the window says where the minimised main
// window stays; the note follows the tray each time the window is shown.
TEST_F(SettingsFormTest, SaysSoWhenTheDesktopShowsNoTray) {
    SettingsWindow form(store_, prompts_, "/data/Quillet Uploader/");
    bool trayShown = false;
    // The callback reads trayShown by reference, so the later change is seen on the next show.
    form.SetTrayAvailability([&] { return trayShown; });
    form.show();
    auto* note = Find<QLabel>(&form, "TrayNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(),
              "This desktop shows no system tray: the window stays on the taskbar when "
              "minimised.");
    form.hide();
    trayShown = true;
    form.show();
    EXPECT_FALSE(note->isVisible());
}

}  // namespace
}  // namespace quill
