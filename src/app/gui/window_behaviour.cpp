#include "app/gui/window_behaviour.h"

#include <QLabel>
#include <QToolButton>

#include "app/gui/clipboard_follower.h"
#include "app/gui/hover_hints.h"
#include "app/gui/main_form.h"
#include "app/gui/tray_icon.h"
#include "app/gui/web_links.h"
#include "app/gui/window_drag.h"
#include "settings/endpoints.h"
#include "settings/gui/window_geometry.h"

namespace quill {

namespace {
constexpr const char* kToolButtons[] = {"ButtonSelectFiles",        "ButtonCaptureArea",
                                        "ButtonSelectAeroWindow",   "ButtonSelectWindowHotKey",
                                        "ButtonPasteFromClipboard", "ButtonSettings",
                                        "ButtonOpenFolder",         "ButtonCopyImage"};

template <typename W>
W* Child(const QWidget& form, const char* name) {
    return form.findChild<W*>(QString::fromLatin1(name));
}

void InstallHoverHints(TQuilletMainForm& form) {
    auto* hints = new HoverHints([&form](const std::string& text) { form.SetStatusBarText(text); },
                                 [&form] { return form.SavedStatusText(); }, &form);
    for (const char* name : kToolButtons) {
        hints->Watch(Child<QWidget>(form, name));
    }
}

TrayIcon* InstallTray(TQuilletMainForm& form, Prompts& prompts) {
    TrayCommands commands{
        .selectFiles = [&form, &prompts] { Guarded(prompts, [&form] { form.SelectFiles(); }); },
        // The same command as the tool button, whatever it is wired to.
        .openCapturesFolder = [&form] { Child<QToolButton>(form, "ButtonOpenFolder")->click(); },
        .exit = [&form] { form.close(); },
        .restore = [&form] { form.BringForward(); }};
    return new TrayIcon(form, std::move(commands));
}
}  // namespace

TrayIcon* InstallWindowBehaviour(TQuilletMainForm& form, Prompts& prompts,
                                 const Clipboard& clipboard, Shell& shell,
                                 const Endpoints& endpoints) {
    InstallHoverHints(form);

    auto* dragger = new WindowDragger(form);
    dragger->Watch(&form);
    if (auto* preview = Child<QWidget>(form, "Image1")) {
        dragger->Watch(preview);
    }

    auto* links = new WebLinks(shell, &form);
    links->SetHomePage(Child<QLabel>(form, "Label2"), endpoints.homePage);
    links->SetDonationPage(Child<QWidget>(form, "Image2"), endpoints.donationPage);

    TrayIcon* tray = InstallTray(form, prompts);
    auto* paste = Child<QToolButton>(form, "ButtonPasteFromClipboard");
    new ClipboardFollower(
        clipboard,
        [paste, tray](bool hasImage) {
            paste->setEnabled(hasImage);
            tray->SetPasteEnabled(hasImage);
        },
        &form);
    return tray;
}

}  // namespace quill
