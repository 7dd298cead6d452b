#include "capture/window_title.h"

#include <gtest/gtest.h>

#include "fixtures/case_name.h"

namespace quill {
namespace {

std::string Repeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct TitleCase {
    const char* name;
    std::string title;
    std::string expected;
};

class WindowTitleTable : public ::testing::TestWithParam<TitleCase> {};

TEST_P(WindowTitleTable, CutsAt254Characters) {
    EXPECT_EQ(CutWindowTitle(GetParam().title), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTitleTable,
    ::testing::Values(TitleCase{"Empty", "", ""}, TitleCase{"Short", "Editor", "Editor"},
                      TitleCase{"Exactly254", Repeat("a", 254), Repeat("a", 254)},
                      TitleCase{"Longer", Repeat("a", 300), Repeat("a", 254)},
                      // Characters, not bytes: two bytes each in UTF-8.
                      TitleCase{"Accented", Repeat("\xc3\xa9", 300), Repeat("\xc3\xa9", 254)},
                      // A character outside the basic plane takes two units; one that would be cut
                      // in half is left out.
                      TitleCase{"PairAcrossTheEnd", Repeat("a", 253) + "\xf0\x9f\x93\xb7" + "b",
                                Repeat("a", 253)},
                      TitleCase{"PairBeforeTheEnd", Repeat("a", 252) + "\xf0\x9f\x93\xb7" + "bc",
                                Repeat("a", 252) + "\xf0\x9f\x93\xb7"}),
    testing::CaseName());

}  // namespace
}  // namespace quill
