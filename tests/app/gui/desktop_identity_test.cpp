// One reverse-DNS application id names the desktop entry, the AppStream component, the
// icon, the launcher entry and what the program declares to the desktop.
#include "app/gui/desktop_identity.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QSystemTrayIcon>
#include <QWidget>
#include <filesystem>
#include <regex>

#include "app/app_info.h"
#include "app/gui/tray_icon.h"
#include "fixtures/gui_test.h"
#include "platform/dbus/launcher_entry.h"
#include "platform/fake/fake_ports.h"
#include "support/file_io.h"

namespace quill {
namespace {

const std::string kId = kApplicationId;
const std::string kData = QUILL_DATA_DIR;

QImage Picture(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(DesktopIdentityTest, TheDataFilesCarryTheIdTheCodeDeclares) {
    EXPECT_EQ(kId, QUILL_CMAKE_APP_ID);
    EXPECT_TRUE(std::regex_match(kId, std::regex(R"([a-z][a-z0-9_]*(\.[a-z][a-z0-9_]*){2,})")));
    EXPECT_EQ(std::string(LauncherEntryProgress::kAppUri), "application://" + kId + ".desktop");

    const std::string entry = ReadFileBytes(kData + "/" + kId + ".desktop");
    EXPECT_NE(entry.find("\nIcon=" + kId + "\n"), std::string::npos);
    const std::string metainfo = ReadFileBytes(kData + "/" + kId + ".metainfo.xml.in");
    EXPECT_NE(metainfo.find("<id>" + kId + "</id>"), std::string::npos);
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>"),
              std::string::npos);
    for (const char* size :
         {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
        EXPECT_TRUE(
            std::filesystem::exists(kData + "/icons/hicolor/" + size + "/apps/" + kId + ".png"))
            << size;
    }
}

// A launcher that starts the program while it runs must reach the running instance, never
// start a second one: every command of the desktop entry goes through the hand-over.
TEST(DesktopIdentityTest, EveryLauncherCommandHandsOver) {
    const std::string entry = ReadFileBytes(kData + "/" + kId + ".desktop");
    const std::regex exec(R"((^|\n)Exec=([^\n]*))");
    int commands = 0;
    for (std::sregex_iterator it(entry.begin(), entry.end(), exec), end; it != end; ++it) {
        ++commands;
        EXPECT_EQ((*it)[2].str().rfind("quill-uploader --hand-over ", 0), 0u) << (*it)[2];
    }
    EXPECT_GE(commands, 1);
}

class DesktopIdentityGuiTest : public testing::GuiTest {};

TEST_F(DesktopIdentityGuiTest, ProgramDeclaresItsIdAndIcon) {
    DeclareDesktopIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), kId);
    EXPECT_EQ(QGuiApplication::applicationVersion().toStdString(), kVersionText);
    ASSERT_FALSE(QGuiApplication::windowIcon().isNull());
    EXPECT_EQ(Picture(QGuiApplication::windowIcon()), Picture(ApplicationIcon()));
    // Not installed here: the pictures built into the program stand in.
    EXPECT_EQ(Picture(ApplicationIcon()),
              Picture(QIcon(
                  QString::fromStdString(kData + "/icons/hicolor/32x32/apps/" + kId + ".png"))));
}

TEST_F(DesktopIdentityGuiTest, TrayShowsTheProgramsIcon) {
    QWidget window;
    fake::FakePrompts prompts;
    CommandRouter commands(prompts);
    CommandStates states({});
    TrayIcon tray(window, commands, states, [] { return true; });
    EXPECT_EQ(Picture(tray.Icon()->icon()), Picture(ApplicationIcon()));
}

}  // namespace
}  // namespace quill
