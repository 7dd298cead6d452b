/*
 * Drives the uploaders panel through its Qt widgets, found by object name, using fake prompts and
 * an uploader store under the test's config directory. The fixture builds the panel's command
 * object with a test callback that records each tested uploader name and reports a fixed link. As
 * a result, import, test and remove can be checked without any network. A second test covers the
 * ImgurV3 host and client id fields: their starting values, the id's character rule, and the
 * callback fired when editing ends.
 */
#include "upload/gui/uploaders_panel.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QValidator>

#include "fixtures/gui_test.h"
#include "platform/fake/fake_ports.h"
#include "settings/gui/settings_window.h"

namespace quill {
namespace {

class UploadersPanelTest : public testing::GuiTest {
protected:
    // The third callback is the one the test button reaches: it records the uploader name and
    // returns a successful outcome whose link later appears in the confirmation message.
    UploadersPanelTest()
        : commands_(store_, prompts_,
                    {[] { return false; }, [] {},
                     [this](const std::string& name) {
                         tested_.push_back(name);
                         return UploadOutcome{true, "https://h/t.png", "", "", "", ""};
                     }}) {}

    fake::FakeKeyValueStore settingsStore_;
    fake::FakePrompts prompts_;
    // Declared after prompts_ and before commands_, so both exist by the time commands_ is built
    // from them; the path comes from dirs_ in the GuiTest base.
    UploaderStore store_{dirs_.configHome() + "/QuilletUploader/uploaders/"};
    UploaderCommands commands_;
    std::vector<std::string> tested_;
};

TEST_F(UploadersPanelTest, ImportTestAndRemoveFromTheSettingsWindow) {
    SettingsWindow form(settingsStore_, prompts_, "/d/");
    auto* panel = new UploadersPanel(commands_, prompts_, {}, {});
    form.AddBottomPanel(panel, UploadersPanel::kHeight);
    // The expected height is a sum that includes the panel's kHeight, so changing kHeight or the
    // window's layout changes this value.
    EXPECT_EQ(form.size(), QSize(701, 296 + 22 + UploadersPanel::kHeight + 6));

    auto* list = Find<QListWidget>(&form, "UploadersList");
    auto* remove = Find<QPushButton>(&form, "ButtonRemoveUploader");
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(remove->isEnabled());

    // The fake open dialog hands back this file, so it must be queued before the click that asks
    // for it.
    prompts_.openAnswers.push_back({WriteTempFile(
        "a.sxcu", R"({"Name": "Team", "RequestURL": "http://h/", "FileFormName": "f"})")});
    Find<QPushButton>(&form, "ButtonImportUploader")->click();
    ASSERT_EQ(list->count(), 1);
    // The list shows the imported Name in lower case.
    EXPECT_EQ(list->item(0)->text(), "team");

    // Remove stays disabled until a row is selected.
    list->setCurrentRow(0);
    EXPECT_TRUE(remove->isEnabled());
    Find<QPushButton>(&form, "ButtonTestUploader")->click();
    EXPECT_EQ(tested_, std::vector<std::string>{"team"});
    EXPECT_EQ(prompts_.messages.back(), "Test picture sent: https://h/t.png");

    // Answers yes to any yes/no question the remove button raises; the removal then empties both
    // the list widget and the store.
    prompts_.yesNoAnswers = {true};
    remove->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(store_.List().empty());
}

TEST_F(UploadersPanelTest, ImgurV3HostAndClientIdAreShownAndHandedOnWhenEdited) {
    std::vector<UploadersPanel::ImgurV3Values> changes;
    UploadersPanel panel(commands_, prompts_, {"https://api.example", "abc"},
                         [&](const UploadersPanel::ImgurV3Values& v) { changes.push_back(v); });
    auto* host = Find<QLineEdit>(&panel, "ImgurV3Host");
    auto* id = Find<QLineEdit>(&panel, "ImgurClientId");
    EXPECT_EQ(host->text(), "https://api.example");
    EXPECT_EQ(id->text(), "abc");
    // A client id holds letters and digits only: a placeholder cannot be typed into it.
    QString typed = QStringLiteral("{input}");
    int pos = 0;
    // validate takes the text and the cursor position by reference, hence the named variables.
    EXPECT_EQ(id->validator()->validate(typed, pos), QValidator::Invalid);
    id->setText(QStringLiteral("c0ffee"));
    // editingFinished is emitted by hand because setText alone does not send it; the handler
    // receives both fields, including the untouched host.
    emit id->editingFinished();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].host, "https://api.example");
    EXPECT_EQ(changes[0].clientId, "c0ffee");
}

}  // namespace
}  // namespace quill
