#include "settings/window_placement.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

TEST(WindowPlacementTest, SavesBothNameFormsAndRestoresLeftTop) {
    fake::FakeKeyValueStore store;
    SavePlacement(store, {10, 20, 500, 498}, {96, 1600, 1000});
    EXPECT_EQ(store.Read("QuilletUploader", "NormPos"), "10,20,500,498");
    EXPECT_EQ(store.Read("QuilletUploader", "NormPos(1600x1000)"), "10,20,500,498");
    EXPECT_EQ(store.Read("QuilletUploader", "MinMaxPos"), "-1,-1,-1,-1");
    EXPECT_EQ(store.Read("QuilletUploader", "FormVersion"), "0");
    EXPECT_EQ(store.Read("QuilletUploader", "PixelsPerInch"), "96");
    EXPECT_EQ(RestorePlacement(store, {96, 1600, 1000}), (WindowPosition{10, 20}));
}

TEST(WindowPlacementTest, PrefersScreenSizeVariantAndChecksPixelsPerInch) {
    fake::FakeKeyValueStore store;
    store.Write("QuilletUploader", "PixelsPerInch", "96");
    store.Write("QuilletUploader", "NormPos", "1,2,3,4");
    store.Write("QuilletUploader", "NormPos(800x600)", "5,6,7,8");
    EXPECT_EQ(RestorePlacement(store, {96, 800, 600}), (WindowPosition{5, 6}));
    EXPECT_EQ(RestorePlacement(store, {96, 1024, 768}), (WindowPosition{1, 2}));
    EXPECT_FALSE(RestorePlacement(store, {120, 800, 600}));
    store.Write("QuilletUploader", "NormPos", "1,2,x,4");
    EXPECT_FALSE(RestorePlacement(store, {96, 1024, 768}));
    store.Write("QuilletUploader", "PixelsPerInch", "ninety-six");
    EXPECT_FALSE(RestorePlacement(store, {96, 800, 600}));
}

}  // namespace
}  // namespace quill
