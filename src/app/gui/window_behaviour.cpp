/*
 * Installs the main window's behaviour objects and returns the tray icon. Each object is created
 * with new and parented to or owned through the form, so nothing is deleted here.
 */
#include "app/gui/window_behaviour.h"

#include <QLabel>
#include <QToolButton>

#include "app/gui/clipboard_follower.h"
#include "app/gui/hover_hints.h"
#include "app/gui/main_window.h"
#include "app/gui/tray_icon.h"
#include "app/gui/web_links.h"
#include "app/gui/window_drag.h"
#include "settings/endpoints.h"
#include "upload/upload_dispatcher.h"

namespace quill {

namespace {
// Hints are written to the status bar, and the second function returns the text the uploads saved,
// read each time it is called. Both lambdas capture `form` and `uploads` by reference, so those
// must outlive the hints.
void InstallHoverHints(MainWindow& form, const UploadState& uploads) {
    auto* hints = new HoverHints([&form](const std::string& text) { form.SetStatusBarText(text); },
                                 [&uploads] { return uploads.SavedStatusText; }, &form);
    for (const CommandButton& tool : form.Controls().CommandButtons()) {
        hints->Watch(tool.button);
    }
}
}  // namespace

TrayIcon* InstallWindowBehaviour(MainWindow& form, CommandRouter& commands, CommandStates& states,
                                 Clipboard& clipboard, Shell& shell, const Endpoints& endpoints,
                                 const UploadState& uploads, std::function<bool()> trayAvailable) {
    InstallHoverHints(form, uploads);

    // Both the window's body and the preview act as drag handles; the dragger is parented to the
    // form.
    auto* dragger = new WindowDragger(form);
    dragger->Watch(&form);
    dragger->Watch(form.Controls().preview.preview);

    auto* links = new WebLinks(shell, &form);
    links->SetHomePage(form.Controls().preview.homePageLink, endpoints.homePage);
    links->SetDonationPage(form.Controls().preview.donationPicture, endpoints.donationPage);

    auto* tray = new TrayIcon(form, commands, states, std::move(trayAvailable));
    // This object is not kept here: its parent `form` owns it. Each clipboard change is fed into
    // `states`, which the paste button and its tray entry follow.
    new ClipboardFollower(
        clipboard, [&states](bool hasImage) { states.SetClipboardHasImage(hasImage); }, &form);
    return tray;
}

}  // namespace quill
