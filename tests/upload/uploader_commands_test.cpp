/*
 * Checks UploaderCommands, which imports, removes and test-sends uploader files kept in an
 * UploaderStore, talking to the user through FakePrompts. The fixture passes in three callbacks.
 * One reports busy_, to say a picture is being sent. One counts store changes in changes_. One
 * records each tested uploader's name and returns outcome_. Tests queue dialog answers in
 * openAnswers and yesNoAnswers before a call, then read back the errors, messages and questions it
 * produced.
 */
#include "upload/uploader_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/user_dirs.h"
#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class UploaderCommandsTest : public testing::UserDirsTest {
protected:
    // The lambdas capture this, so tests steer busy_ and outcome_ by plain assignment. commands_
    // is declared last, so the store, prompts and fields it uses are built before it.
    UploaderCommandsTest()
        : commands_(store_, prompts_,
                    {[this] { return busy_; }, [this] { ++changes_; },
                     [this](const std::string& name) {
                         tested_.push_back(name);
                         return outcome_;
                     }}) {}
    // Writes an uploader file with a name, a RequestURL and a FileFormName, which is enough to
    // import here. By contrast, "{}" is refused for its missing RequestURL.
    std::string Good(const std::string& name) {
        return WriteTempFile(
            name + ".sxcu",
            R"({"Name": ")" + name + R"(", "RequestURL": "http://h/", "FileFormName": "f"})");
    }

    // A declined import leaves this folder absent, so the store does not create it just by being
    // built.
    UploaderStore store_{dirs_.configHome() + "/QuilletUploader/uploaders/"};
    fake::FakePrompts prompts_;
    bool busy_ = false;
    int changes_ = 0;
    std::vector<std::string> tested_;
    UploadOutcome outcome_;
    UploaderCommands commands_;
};

TEST_F(UploaderCommandsTest, ImportTakesTheGoodFilesAndNamesWhyTheOthersWereRefused) {
    // The bad file sits between two good ones. They still import in order, the whole batch counts
    // as one change, and the error names the bad file's path.
    const std::string bad = WriteTempFile("bad.sxcu", "{}");
    prompts_.openAnswers.push_back({Good("one"), bad, Good("two")});
    EXPECT_EQ(commands_.Import(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(commands_.Names(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(changes_, 1);
    EXPECT_THAT(prompts_.errors, ElementsAre(bad + ": Uploader file: \"RequestURL\" is missing"));
    EXPECT_THAT(prompts_.messages, ElementsAre("Imported uploader \"one\", \"two\"."));

    // A cancelled dialog changes nothing.
    prompts_.openAnswers.push_back({});
    EXPECT_TRUE(commands_.Import().empty());
    EXPECT_EQ(changes_, 1);
}

// An uploader file from outside (opened from the desktop, handed over) is imported only when
// the user agrees to the uploader and host the question names.
TEST_F(UploaderCommandsTest, AnUploaderFromOutsideIsImportedOnlyAfterAYes) {
    // The name "My Host" is stored under the key "my-host", and the question quotes both the name
    // and the host of the RequestURL.
    const std::string file = WriteTempFile(
        "h.sxcu",
        R"({"Name": "My Host", "RequestURL": "https://pics.example/up", "FileFormName": "f"})");
    prompts_.yesNoAnswers = {false};
    EXPECT_TRUE(commands_.ImportFromOutside({file}).empty());
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_THAT(prompts_.questions[0], HasSubstr("\"My Host\""));
    EXPECT_THAT(prompts_.questions[0], HasSubstr("pics.example"));
    EXPECT_FALSE(std::filesystem::exists(store_.folder()));
    EXPECT_EQ(changes_, 0);
    EXPECT_TRUE(prompts_.messages.empty());

    prompts_.yesNoAnswers = {true};
    EXPECT_EQ(commands_.ImportFromOutside({file}), std::vector<std::string>{"my-host"});
    EXPECT_EQ(commands_.Names(), std::vector<std::string>{"my-host"});
    EXPECT_EQ(changes_, 1);
}

// A name taken by another uploader asks: No keeps both (the newcomer under a free name), Yes
// replaces. The same uploader again changes nothing and asks nothing.
TEST_F(UploaderCommandsTest, ANameTakenByAnotherUploaderAsksReplaceOrKeepBoth) {
    // Each host gets its own file name, so every call writes a separate file.
    auto file = [this](const std::string& name, const std::string& host) {
        return WriteTempFile(host + ".sxcu", R"({"Name": ")" + name +
                                                 R"(", "RequestURL": "http://)" + host +
                                                 R"(/", "FileFormName": "f"})");
    };
    commands_.ImportFiles({file("My Host", "one.example")});
    prompts_.yesNoAnswers = {false};
    // "My Host!" maps to the same key "my-host" as the first import. Answering No keeps both, and
    // the newcomer takes the next free key, "my-host-2". The question shows both keys and both
    // hosts.
    EXPECT_EQ(commands_.ImportFiles({file("My Host!", "two.example")}),
              std::vector<std::string>{"my-host-2"});
    ASSERT_EQ(prompts_.questions.size(), 1u);
    for (const char* shown : {"\"my-host\"", "one.example", "two.example", "\"my-host-2\""}) {
        EXPECT_THAT(prompts_.questions[0], HasSubstr(shown));
    }
    // List returns entries in key order here, so the original sits first.
    const std::vector<UploaderStore::Entry> kept = store_.List();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].uploader.requestURL, "http://one.example/");
    EXPECT_EQ(kept[1].uploader.requestURL, "http://two.example/");

    prompts_.yesNoAnswers = {true};
    // "my host" also maps to "my-host". Yes replaces that entry in place and leaves "my-host-2"
    // alone. Each of the three imports counted one change.
    commands_.ImportFiles({file("my host", "three.example")});
    EXPECT_EQ(store_.List().at(0).uploader.requestURL, "http://three.example/");
    EXPECT_EQ(store_.List().at(1).uploader.requestURL, "http://two.example/");
    EXPECT_EQ(changes_, 3);

    prompts_.questions.clear();
    // The file matches what is already stored as "my-host-2", so nothing is asked, nothing is
    // written and no change is counted. The user is told so.
    EXPECT_EQ(commands_.ImportFromOutside({file("My Host!", "two.example")}),
              std::vector<std::string>{"my-host-2"});
    EXPECT_TRUE(prompts_.questions.empty());
    EXPECT_EQ(prompts_.messages.back(),
              "Uploader \"my-host-2\" is imported already; nothing changed.");
    EXPECT_EQ(changes_, 3);
    EXPECT_EQ(store_.List().size(), 2u);
}

TEST_F(UploaderCommandsTest, NothingChangesWhileAPictureIsBeingSent) {
    commands_.ImportFiles({Good("one")});
    // While busy, imports return nothing, Remove returns false, and Test never reaches the send
    // callback. All of them show the same wait message.
    busy_ = true;
    EXPECT_TRUE(commands_.ImportFiles({Good("two")}).empty());
    EXPECT_FALSE(commands_.Remove("one"));
    commands_.Test("one");
    EXPECT_EQ(commands_.Names(), std::vector<std::string>{"one"});
    EXPECT_TRUE(tested_.empty());
    EXPECT_EQ(prompts_.messages.back(), "Wait until the picture being sent has gone.");
}

TEST_F(UploaderCommandsTest, RemoveAsksFirst) {
    commands_.ImportFiles({Good("one")});
    // Answers are used in order. The first Remove hears No and keeps the uploader, and the second
    // hears Yes. Each call asks once, and changes_ counts the import and the removal.
    prompts_.yesNoAnswers = {false, true};
    EXPECT_FALSE(commands_.Remove("one"));
    EXPECT_TRUE(commands_.Remove("one"));
    EXPECT_THAT(prompts_.questions,
                ElementsAre("Remove the uploader \"one\"?", "Remove the uploader \"one\"?"));
    EXPECT_TRUE(commands_.Names().empty());
    EXPECT_EQ(changes_, 2);
}

TEST_F(UploaderCommandsTest, TestShowsTheLinkOrWhyThereIsNone) {
    struct Case {
        UploadOutcome outcome;
        std::string shown;
    };
    // With a link, the message shows the link and the removal page. With the first field false, it
    // shows the last field's error. With success but no link, it shows the fifth field's
    // explanation.
    for (const Case& c : std::vector<Case>{
             {{true, "https://h/1.png", "https://h/del", "", "", ""},
              "Test picture sent: https://h/1.png\nRemoval page: https://h/del"},
             {{false, "", "", "", "", "Send Error: Not Found"},
              "Test failed: Send Error: Not Found"},
             {{true, "", "", "", "The answer: not valid JSON", ""},
              "Test sent, but no link was found in the answer: The answer: not valid JSON"},
         }) {
        outcome_ = c.outcome;
        commands_.Test("one");
        EXPECT_EQ(prompts_.messages.back(), c.shown);
    }
    // Test runs the send callback once per case, each time with the name it was given.
    EXPECT_EQ(tested_, (std::vector<std::string>{"one", "one", "one"}));
}

}  // namespace
}  // namespace quill
