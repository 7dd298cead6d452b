#include "app/service_selection.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_ports.h"
#include "settings/option_schema.h"

namespace quill {
namespace {

TEST(ServiceSelection, AnImportedUploaderIsFoundByItsWordWhereverItMoved) {
    fake::FakeKeyValueStore store;
    SaveSelectedService(store, 4, {"alpha", "team"});
    EXPECT_EQ(store.Read(kOptionsSection, kSelectedServiceEntry), "team");
    // "alpha" was removed meanwhile: "team" is now the first imported entry.
    EXPECT_EQ(RestoredServiceIndex(store, 0, {"team"}), 3);
    // "team" was removed: the stored index (checked to be 0 or 1) holds.
    EXPECT_EQ(RestoredServiceIndex(store, 1, {"alpha"}), 1);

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
    EXPECT_EQ(RestoredServiceIndex(old, 1, {"alpha"}), 1);
}

}  // namespace
}  // namespace quill
