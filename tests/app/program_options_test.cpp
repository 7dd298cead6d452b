#include "app/program_options.h"

#include <gtest/gtest.h>

#include "fixtures/case_name.h"

namespace quill {
namespace {

using Width = ResizeOptions::Width;
using Encoding = ResizeOptions::Encoding;

struct ResizeCase {
    const char* name;
    const char* sizeRadio;
    const char* qualityRadio;
    Width width;
    Encoding encoding;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResizeOptionsFromSettings : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeOptionsFromSettings, RadioGroupsPickWidthAndEncoding) {
    OptionValues settings(SettingsSchema());
    settings.SetFlag(GetParam().sizeRadio, true);
    settings.SetFlag(GetParam().qualityRadio, true);
    const ResizeOptions options = ResizeOptionsFrom(settings);
    EXPECT_EQ(options.width, GetParam().width);
    EXPECT_EQ(options.encoding, GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeOptionsFromSettings,
    ::testing::Values(
        ResizeCase{"Original_Png", "SizeOriginal", "QPNG", Width::Original, Encoding::Png},
        ResizeCase{"W800_Jpeg100", "Size800", "QJpeg100", Width::Max800, Encoding::Jpeg100},
        ResizeCase{"W1200_Jpeg85", "Size1200", "QJpeg85", Width::Max1200, Encoding::Jpeg85},
        ResizeCase{"W1600_Png", "Size1600", "QPNG", Width::Max1600, Encoding::Png}),
    testing::CaseName());

TEST(ResizeOptionsFrom, LimitsAndSwitchesAreTakenAsStored) {
    OptionValues settings(SettingsSchema());
    settings.SetFlag("SizeResizeIf", true);
    settings.SetText("SizeResizeKB", "12x");  // parsed only when its test is reached
    settings.SetFlag("QLower", false);
    settings.SetText("QSize", "900");
    const ResizeOptions options = ResizeOptionsFrom(settings);
    EXPECT_TRUE(options.sizeResizeIf);
    EXPECT_EQ(options.sizeResizeKB, "12x");
    EXPECT_FALSE(options.qLower);
    EXPECT_EQ(options.qSize, "900");

    const ResizeOptions defaults = ResizeOptionsFrom(OptionValues(SettingsSchema()));
    EXPECT_EQ(defaults.width, Width::Original);
    EXPECT_EQ(defaults.encoding, Encoding::Png);
    EXPECT_TRUE(defaults.qLower);
    EXPECT_EQ(defaults.sizeResizeKB, "500");
}

TEST(UploadOptionsFrom, ReadsTheThreeFollowUpOptions) {
    OptionValues settings(SettingsSchema());
    settings.SetFlag("OptEnableLogging", true);
    settings.SetFlag("OptLaunchInBrowser", true);
    const UploadOptions options = UploadOptionsFrom(settings);
    EXPECT_TRUE(options.OptEnableLogging);
    EXPECT_FALSE(options.OptCopyToClipboard);
    EXPECT_TRUE(options.OptLaunchInBrowser);
}

}  // namespace
}  // namespace quill
