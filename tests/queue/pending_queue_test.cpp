/*
 * Exercises PendingQueue, the list of picture files waiting for upload: which paths AddFileToList
 * accepts, the size text it stores for each entry, the order TakeFirst returns them in, and how
 * the choices recorded with each file are kept or filled in by PinSelectorService. The string
 * given to the constructor is the decimal separator used in size texts, and DecimalSeparatorOf
 * picks that separator from a locale. Test files come from the UserDirsTest fixture's
 * WriteTempFile.
 */
#include "queue/pending_queue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fixtures/user_dirs.h"
#include "platform/fake/fake_ports.h"
#include "support/errors.h"

namespace quill {
namespace {

using PendingQueueTest = testing::UserDirsTest;

TEST_F(PendingQueueTest, AcceptsPictureExtensionsInAnyCase) {
    PendingQueue queue(".");
    // 1536 bytes is 1536 / 1024 = 1.5 KB, shown with two decimals and the "." separator the queue
    // was built with.
    const std::string upper = WriteTempFile("a.JPG", std::string(1536, 'x'));
    EXPECT_TRUE(queue.AddFileToList(upper));
    // Only the .jpg spelling is accepted: .jpeg and .tif are refused, and so is a name that is
    // just "png" with no dot.
    EXPECT_FALSE(queue.AddFileToList(WriteTempFile("b.jpeg", "x")));
    EXPECT_FALSE(queue.AddFileToList(WriteTempFile("c.tif", "x")));
    EXPECT_FALSE(queue.AddFileToList(WriteTempFile("png", "x")));
    // The extension is taken from the last path component, so a directory named like a picture
    // does not make its extensionless file acceptable.
    EXPECT_FALSE(queue.AddFileToList("/dir.png/noext"));
    EXPECT_TRUE(queue.AddFileToList(upper));  // no duplicate check
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.entries()[0].path, upper);
    EXPECT_EQ(queue.entries()[0].sizeText, "1.50 KB");
    // Mixed-case .png, .GIF and .Bmp are accepted too; d.png lands at index 2, after the two a.JPG
    // entries.
    for (const char* name : {"d.png", "e.GIF", "f.Bmp"}) {
        EXPECT_TRUE(queue.AddFileToList(WriteTempFile(name, "x"))) << name;
    }
    // A one-byte file is shown in bytes with no decimals, and the unit stays plural.
    EXPECT_EQ(queue.entries()[2].sizeText, "1 Bytes");
}

// A path that passes the extension check but does not exist still gets an entry, with an empty
// size text, before FileError is raised.
TEST_F(PendingQueueTest, UnreadableSizeKeepsEntryWithoutSizeAndThrows) {
    PendingQueue queue(".");
    std::string missing = dirs_.tempDir();
    missing.append("/gone.png");
    EXPECT_THROW(queue.AddFileToList(missing), FileError);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.entries()[0].sizeText, "");
}

TEST_F(PendingQueueTest, TakesInArrivalOrderAndClears) {
    PendingQueue queue(",");
    const std::string a = WriteTempFile("a.png", "1");
    const std::string b = WriteTempFile("b.png", "2");
    queue.AddFileToList(a);
    queue.AddFileToList(b);
    // The same path queued twice stays as two entries; the third entry is dropped by Clear before
    // it is taken.
    queue.AddFileToList(a);
    EXPECT_EQ(queue.TakeFirst(), UploadRequest{a});
    EXPECT_EQ(queue.TakeFirst(), UploadRequest{b});
    queue.Clear();
    EXPECT_TRUE(queue.empty());
    // On an empty queue TakeFirst returns a value that tests false.
    EXPECT_FALSE(queue.TakeFirst());
}

// A waiting file keeps the choices it was queued with, whatever comes after it. When the
// selected uploader goes, the files that leave their service to the selector stay with it;
// a file that named its own service keeps that one.
TEST_F(PendingQueueTest, WaitingFilesKeepTheirChoices) {
    PendingQueue queue(",");
    const std::string a = WriteTempFile("a.png", "1");
    const UploadChoices named{"imageshack", false};
    queue.AddFileToList(a, named);
    queue.AddFileToList(a);
    queue.AddFileToList(a, {std::nullopt, true});
    // Pinning fills "team" only into waiting entries without a service: the second entry becomes
    // {"team", nullopt}, the third {"team", true}, and the first keeps imageshack.
    queue.PinSelectorService("team");
    queue.AddFileToList(a);
    EXPECT_EQ(queue.TakeFirst(), (UploadRequest{a, named}));
    EXPECT_EQ(queue.TakeFirst(), (UploadRequest{a, {"team", std::nullopt}}));
    EXPECT_EQ(queue.TakeFirst(), (UploadRequest{a, {"team", true}}));
    EXPECT_EQ(queue.TakeFirst(), (UploadRequest{a, {}})) << "queued after: the selector's";
}

TEST(DecimalSeparatorTest, LocaleSeparatorOrComma) {
    fake::FakeLocale locale;
    EXPECT_EQ(PendingQueue::DecimalSeparatorOf(locale), ".");
    // A one-character "," from the locale is returned as it is; when the locale gives no separator
    // at all, a comma is used.
    locale.decimalSeparator.emplace(1, ',');
    EXPECT_EQ(PendingQueue::DecimalSeparatorOf(locale), ",");
    locale.decimalSeparator.reset();
    EXPECT_EQ(PendingQueue::DecimalSeparatorOf(locale), ",");
}

}  // namespace
}  // namespace quill
