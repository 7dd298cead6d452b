/*
 * Checks the search helpers. RemoveAllText keeps removing until no occurrence is left, including
 * occurrences that earlier removals join together, with optional ASCII-only case folding.
 * DeleteThrough cuts up to and including the first match only. FindText never matches an empty
 * needle, and ParseWholeInt64 accepts only an optional sign followed by decimal digits that fit.
 */
#include "support/text_search.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(RemoveAllText, RemovesOccurrencesThatDeletionsJoin) {
    // Removing the inner <b> joins the outer < and b> into a new <b>, which must go as well.
    std::string s = "a<b<b>>c";
    RemoveAllText(s, "<b>");
    EXPECT_EQ(s, "ac");

    std::string folded = "x<B>y<b>z";
    RemoveAllText(folded, "<b>", true);
    EXPECT_EQ(folded, "xyz");

    std::string exact = "x<B>y";
    RemoveAllText(exact, "<b>");
    EXPECT_EQ(exact, "x<B>y");

    const struct {
        const char* text;
        const char* t;
        bool ignoreCase;
        const char* left;
    } cases[] = {
        {"<<b>b>", "<b>", false, ""},         {"<<B>b>", "<b>", true, ""},
        {"&amp;AMP;amp;", "amp;", true, "&"}, {"aaaab", "aab", false, "aa"},
        {"abab", "aba", false, "b"},          {"]]]]>>", "]]>", false, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        RemoveAllText(text, c.t, c.ignoreCase);
        EXPECT_EQ(text, c.left) << c.text << " without " << c.t;
    }
}

TEST(DeleteThrough, DeletesThroughFirstOccurrenceOnly) {
    std::string s = "ab<t>cd<t>e";
    DeleteThrough("<t>", s);
    EXPECT_EQ(s, "cd<t>e");
    std::string none = "abc";
    DeleteThrough("<t>", none);
    EXPECT_EQ(none, "abc");
}

TEST(FindText, FoldsOnlyAsciiLettersAndNeverFindsEmpty) {
    // Folding covers ASCII letters only, so the non-ASCII capital does not match its lowercase
    // form.
    EXPECT_EQ(FindText("xÄB", "äb", true), std::string::npos);
    EXPECT_EQ(FindText("xAB", "ab", true), 1u);
    EXPECT_EQ(FindText("abc", "", true), std::string::npos);
}

TEST(ParseWholeInt64, AcceptsOnlySignAndDigits) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
    };
    for (const Case& c :
         {Case{"-5", true, -5}, Case{"+7", true, 7}, Case{"0012", true, 12}, Case{"12x", false, 0},
          Case{"", false, 0}, Case{" 1", false, 0}, Case{"-", false, 0}, Case{"+-1", false, 0},
          Case{"0x10", false, 0}, Case{"99999999999999999999", false, 0}}) {
        // v is checked only on success; what a failed parse leaves in it is not tested.
        long long v = 0;
        EXPECT_EQ(ParseWholeInt64(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace quill
