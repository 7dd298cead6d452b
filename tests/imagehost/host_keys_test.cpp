#include "imagehost/host_keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(HostKeys, KeyFileLinesLoseTrailingBlanksAndBlankLinesHoldNoKey) {
    const struct {
        const char* text;
        std::vector<std::string> keys;
    } cases[] = {
        {"first\nsecond\n", {"first", "second"}},
        {"first  \r\nsecond\t\n", {"first", "second"}},
        {"last line without an end", {"last line without an end"}},
        {"   \n\t\r\n\r\n\n", {}},
        {"# a comment\n#\n", {}},
        {"  leading spaces stay", {"  leading spaces stay"}},
        {"a key # with a hash\n", {"a key # with a hash"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(imagehost::KeysInFile(c.text), c.keys) << c.text;
    }
}

TEST(HostKeys, EmptyAndBlankKeysAreRefused) {
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {" ", false}, {"\t \r", false}, {"k", true}, {" k ", true}};
    for (const auto& [key, good] : cases) {
        EXPECT_EQ(imagehost::KeyProblem(key).empty(), good) << '"' << key << '"';
    }
}

}  // namespace
}  // namespace quill
