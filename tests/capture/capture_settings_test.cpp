/*
 * Checks that CaptureSettingsFrom copies the primary-monitor option and the naming options out of
 * SettingsOptions, and passes the date pattern and captures folder through unchanged.
 */
#include "capture/capture_settings.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(CaptureSettingsFrom, ReadsTheNamingOptionsAndThePrimaryMonitorOption) {
    SettingsOptions values;
    // A default SettingsOptions gives primary monitor off, app and date naming on, regional off,
    // and extension removal and MPCFix on.
    const CaptureSettings defaults = CaptureSettingsFrom(values, "yyyy", "/c/");
    EXPECT_FALSE(defaults.usePrimaryMonitor);
    EXPECT_TRUE(defaults.naming.appNaming);
    EXPECT_TRUE(defaults.naming.dateNaming);
    EXPECT_FALSE(defaults.naming.regional);
    EXPECT_TRUE(defaults.naming.removeExt);
    EXPECT_TRUE(defaults.naming.mpcFix);
    EXPECT_EQ(defaults.naming.captureDatePattern, "yyyy");
    EXPECT_EQ(defaults.capturesFolder, "/c/");

    values.OptUsePrimaryMonitor = true;
    values.AppNaming = false;
    values.DateNaming = false;
    values.Regional = true;
    values.Japanese = false;
    values.RemoveExt = false;
    values.MPCFix = false;
    // Each option flipped above reads back flipped in the result.
    const CaptureSettings changed = CaptureSettingsFrom(values, "dd", "");
    EXPECT_TRUE(changed.usePrimaryMonitor);
    EXPECT_FALSE(changed.naming.appNaming);
    EXPECT_FALSE(changed.naming.dateNaming);
    EXPECT_TRUE(changed.naming.regional);
    EXPECT_FALSE(changed.naming.removeExt);
    EXPECT_FALSE(changed.naming.mpcFix);
}

}  // namespace
}  // namespace quill
