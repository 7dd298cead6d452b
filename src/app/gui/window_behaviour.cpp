#include "app/gui/window_behaviour.h"

#include <QLabel>
#include <QToolButton>

#include "app/gui/clipboard_follower.h"
#include "app/gui/hover_hints.h"
#include "app/gui/main_form.h"
#include "app/gui/tray_icon.h"
#include "app/gui/web_links.h"
#include "app/gui/window_drag.h"
#include "platform/guarded.h"
#include "settings/endpoints.h"
#include "upload/upload_dispatcher.h"

namespace quill {

namespace {
void InstallHoverHints(TQuilletMainForm& form, const UploadState& uploads) {
    auto* hints = new HoverHints([&form](const std::string& text) { form.SetStatusBarText(text); },
                                 [&uploads] { return uploads.SavedStatusText; }, &form);
    const CommandControls& c = form.Controls().command;
    const PreviewControls& p = form.Controls().preview;
    for (QToolButton* button : {c.ButtonSelectFiles, c.ButtonCaptureArea, c.ButtonSelectAeroWindow,
                                c.ButtonSelectWindowHotKey, c.ButtonPasteFromClipboard,
                                p.ButtonSettings, p.ButtonOpenFolder, p.ButtonCopyImage}) {
        hints->Watch(button);
    }
}

TrayIcon* InstallTray(TQuilletMainForm& form, Prompts& prompts,
                      std::function<bool()> trayAvailable) {
    QToolButton* openFolder = form.Controls().preview.ButtonOpenFolder;
    TrayCommands commands{
        .selectFiles = [&form, &prompts] { Guarded(prompts, [&form] { form.SelectFiles(); }); },
        // The same command as the tool button, whatever it is wired to.
        .openCapturesFolder = [openFolder] { openFolder->click(); },
        .exit = [&form] { form.close(); },
        .restore = [&form] { form.BringForward(""); }};
    return new TrayIcon(form, std::move(commands), std::move(trayAvailable));
}
}  // namespace

TrayIcon* InstallWindowBehaviour(TQuilletMainForm& form, Prompts& prompts, Clipboard& clipboard,
                                 Shell& shell, const Endpoints& endpoints,
                                 const UploadState& uploads, std::function<bool()> trayAvailable) {
    InstallHoverHints(form, uploads);

    auto* dragger = new WindowDragger(form);
    dragger->Watch(&form);
    dragger->Watch(form.Controls().preview.Image1);

    auto* links = new WebLinks(shell, &form);
    links->SetHomePage(form.Controls().preview.Label2, endpoints.homePage);
    links->SetDonationPage(form.Controls().preview.Image2, endpoints.donationPage);

    TrayIcon* tray = InstallTray(form, prompts, std::move(trayAvailable));
    QToolButton* paste = form.Controls().command.ButtonPasteFromClipboard;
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
