/*
 * Checks how stored settings turn into resize and upload options. One radio in each of the size
 * and quality groups picks the width and the encoding. The remaining resize limits and switches
 * are carried over as stored.
 */
#include "app/program_options.h"

#include <gtest/gtest.h>

#include "fixtures/case_name.h"

namespace quill {
namespace {

using Width = ResizeOptions::Width;
using Encoding = ResizeOptions::Encoding;

struct ResizeCase {
    const char* name;
    // Pointer to the bool in the size group that this case turns on; qualityRadio does the same
    // for the quality group.
    bool SettingsOptions::*sizeRadio;
    bool SettingsOptions::*qualityRadio;
    Width width;
    Encoding encoding;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResizeOptionsFromSettings : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeOptionsFromSettings, RadioGroupsPickWidthAndEncoding) {
    SettingsOptions settings;
    // The radios a default SettingsOptions has on are cleared first, so only the case's two
    // members are set and each mapping is tested alone. The defaults test below shows these are
    // Original and Png.
    settings.SizeOriginal = false;
    settings.QPNG = false;
    settings.*GetParam().sizeRadio = true;
    settings.*GetParam().qualityRadio = true;
    const ResizeOptions options = ResizeOptionsFrom(settings);
    EXPECT_EQ(options.width, GetParam().width);
    EXPECT_EQ(options.encoding, GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeOptionsFromSettings,
    ::testing::Values(ResizeCase{"Original_Png", &SettingsOptions::SizeOriginal,
                                 &SettingsOptions::QPNG, Width::Original, Encoding::Png},
                      ResizeCase{"W800_Jpeg100", &SettingsOptions::Size800,
                                 &SettingsOptions::QJpeg100, Width::Max800, Encoding::Jpeg100},
                      ResizeCase{"W1200_Jpeg85", &SettingsOptions::Size1200,
                                 &SettingsOptions::QJpeg85, Width::Max1200, Encoding::Jpeg85},
                      ResizeCase{"W1600_Png", &SettingsOptions::Size1600, &SettingsOptions::QPNG,
                                 Width::Max1600, Encoding::Png}),
    testing::CaseName());

TEST(ResizeOptionsFrom, LimitsAndSwitchesAreTakenAsStored) {
    SettingsOptions settings;
    settings.SizeResizeIf = true;
    settings.SizeResizeKB = "12x";  // parsed only when its test is reached
    settings.QLower = false;
    settings.QSize = "900";
    const ResizeOptions options = ResizeOptionsFrom(settings);
    EXPECT_TRUE(options.sizeResizeIf);
    // "12x" comes through unchanged, so ResizeOptionsFrom neither parses nor checks the limit
    // text.
    EXPECT_EQ(options.sizeResizeKB, "12x");
    EXPECT_FALSE(options.qLower);
    EXPECT_EQ(options.qSize, "900");

    const ResizeOptions defaults = ResizeOptionsFrom(SettingsOptions{});
    EXPECT_EQ(defaults.width, Width::Original);
    EXPECT_EQ(defaults.encoding, Encoding::Png);
    EXPECT_TRUE(defaults.qLower);
    EXPECT_EQ(defaults.sizeResizeKB, "500");
}

TEST(UploadOptionsFrom, ReadsTheThreeFollowUpOptions) {
    SettingsOptions settings;
    settings.OptEnableLogging = true;
    settings.OptLaunchInBrowser = true;
    // OptCopyToClipboard is left at its default here and comes through false.
    const UploadOptions options = UploadOptionsFrom(settings);
    EXPECT_TRUE(options.OptEnableLogging);
    EXPECT_FALSE(options.OptCopyToClipboard);
    EXPECT_TRUE(options.OptLaunchInBrowser);
}

}  // namespace
}  // namespace quill
