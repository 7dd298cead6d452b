#include "app/service_selection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/user_dirs.h"
#include "platform/fake/fake_ports.h"
#include "settings/option_schema.h"
#include "support/file_io.h"

namespace quill {
namespace {

class ServiceSelection : public testing::UserDirsTest {
protected:
    UploaderStore uploaders_{dirs_.root() + "/uploaders/"};
};

TEST_F(ServiceSelection, AnImportedUploaderIsFoundByItsWordWhereverItMoved) {
    fake::FakeKeyValueStore store;
    SaveSelectedService(store, 4, {"alpha", "team"});
    EXPECT_EQ(store.Read(kOptionsSection, kSelectedServiceEntry), "team");
    // "alpha" was removed meanwhile: "team" is now the first imported entry.
    EXPECT_EQ(RestoreSelectedService(store, 0, {"team"}, uploaders_).index, 3);

    struct Case {
        int index;
        std::string word;
    };
    for (const Case& c :
         std::vector<Case>{{0, "imgur"}, {1, "imageshack"}, {2, "imgur-v3"}, {-1, ""}, {9, ""}}) {
        SaveSelectedService(store, c.index, {"alpha"});
        EXPECT_EQ(store.Read(kOptionsSection, kSelectedServiceEntry), c.word) << c.index;
    }
    // Without a stored word (options written before uploaders existed) the index decides.
    fake::FakeKeyValueStore old;
    const RestoredService restored = RestoreSelectedService(old, 1, {"alpha"}, uploaders_);
    EXPECT_EQ(restored.index, 1);
    EXPECT_EQ(restored.problem, "");
}

// A stored uploader that cannot be read selects nothing and says why, whatever the stored
// index names: falling back to it would send the pictures somewhere the user did not choose.
TEST_F(ServiceSelection, AStoredUploaderThatCannotBeReadSelectsNothingAndSaysWhy) {
    const std::string teamFile = uploaders_.folder() + "team.sxcu";
    std::filesystem::create_directories(uploaders_.folder());
    WriteFileAtomic(uploaders_.folder() + "broken.sxcu", R"({"Name": "broken", "RequestURL": 5)",
                    0600);
    struct Case {
        std::string word;
        std::string why;
    };
    for (const Case& c : {Case{"team", "No such file or directory: " + teamFile},
                          Case{"broken", "Uploader file: not valid JSON"}}) {
        fake::FakeKeyValueStore store;
        store.Write(kOptionsSection, kSelectedServiceEntry, c.word);
        const RestoredService restored = RestoreSelectedService(store, 1, {"alpha"}, uploaders_);
        EXPECT_EQ(restored.index, -1) << c.word;
        EXPECT_THAT(restored.problem, ::testing::StartsWith("The selected uploader \"" + c.word +
                                                            "\" cannot be used: " + c.why));
    }
}

// Only an imported uploader that is selected and goes is named: the files waiting for it stay
// with it rather than follow the selector to its first entry.
TEST(SelectedUploaderGoing, NamesTheSelectedUploaderThatGoes) {
    const std::vector<std::string> before = {"alpha", "team"};
    EXPECT_EQ(SelectedUploaderGoing(4, before, {"alpha"}), "team");
    EXPECT_EQ(SelectedUploaderGoing(4, before, {"team"}), std::nullopt) << "moved, not gone";
    EXPECT_EQ(SelectedUploaderGoing(3, before, {"team"}), "alpha");
    EXPECT_EQ(SelectedUploaderGoing(1, before, {}), std::nullopt) << "a built-in entry stays";
    EXPECT_EQ(SelectedUploaderGoing(-1, before, {}), std::nullopt);
    EXPECT_EQ(SelectedUploaderGoing(9, before, {}), std::nullopt);
}

}  // namespace
}  // namespace quill
