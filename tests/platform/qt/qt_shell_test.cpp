#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/qt_desktop.h"

namespace quill {
namespace {

// Addresses reach the desktop only when they are http or https: xdg-open would start
// whatever handles any other scheme. The program's own folders go their own way.
TEST(QtShellTest, OpensWebAddressesOnlyAndFoldersAsLocalFiles) {
    std::vector<QUrl> opened;
    QtShell shell([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    for (const char* refused :
         {"file:///etc/passwd", "FILE:///etc/passwd", "javascript:alert(1)",
          "data:text/html,<b>x</b>", "ftp://h.example/x", "mailto:a@h.example", "smb://h/share",
          "x-scheme-handler://h/", "http:///etc/passwd", " https://h.example/", "https:h.example",
          "/etc/passwd", ""}) {
        shell.OpenUrl(refused);
        EXPECT_TRUE(opened.empty()) << refused;
        opened.clear();
    }
    for (const char* accepted : {"https://h.example/p?a=1#f", "HTTP://h.example:8080/"}) {
        shell.OpenUrl(accepted);
        ASSERT_EQ(opened.size(), 1u) << accepted;
        EXPECT_TRUE(opened[0].scheme() == "http" || opened[0].scheme() == "https");
        opened.clear();
    }

    shell.OpenFolder("/home/u/Captures");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile(), "/home/u/Captures");
}

}  // namespace
}  // namespace quill
