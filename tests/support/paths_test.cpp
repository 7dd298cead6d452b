/*
 * Checks the path helpers: a trailing slash is added only when missing and never to an empty path,
 * the folder keeps its final slash, the file name is whatever follows the last slash, and a
 * lowercased extension from the last name element decides whether a path counts as a picture.
 */
#include "support/paths.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(Paths, FoldersAndNames) {
    EXPECT_EQ(WithTrailingSlash(""), "");
    EXPECT_EQ(WithTrailingSlash("a"), "a/");
    EXPECT_EQ(WithTrailingSlash("a/"), "a/");
    EXPECT_EQ(FolderOf("/t/sub/a.png"), "/t/sub/");
    EXPECT_EQ(FolderOf("/a.png"), "/");
    EXPECT_EQ(FolderOf("a.png"), "");
    EXPECT_EQ(FileNameOf("/t/a b.png"), "a b.png");
    EXPECT_EQ(FileNameOf("a.png"), "a.png");
    EXPECT_EQ(FileNameOf("/t/"), "");
}

TEST(Paths, ExtensionIsTakenFromTheLastElementInLowerCase) {
    struct Case {
        const char* path;
        const char* ext;
        bool picture;
    };
    // A dot inside a folder name gives no extension, and jpeg is not taken as a picture although
    // jpg is.
    for (const Case& c :
         {Case{"/a/b.PNG", ".png", true}, Case{"c.Jpg", ".jpg", true}, Case{"g.GIF", ".gif", true},
          Case{"/x/f.Bmp", ".bmp", true}, Case{"a.tar.gz", ".gz", false},
          Case{"b.jpeg", ".jpeg", false}, Case{"/dir.png/noext", "", false}, Case{"png", "", false},
          Case{"/x/.png", ".png", true}, Case{"", "", false}}) {
        EXPECT_EQ(LowerExtension(c.path), c.ext) << c.path;
        EXPECT_EQ(HasPictureExtension(c.path), c.picture) << c.path;
    }
}

}  // namespace
}  // namespace quill
