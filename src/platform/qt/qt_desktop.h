#pragma once

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/clipboard.h"
#include "platform/qt/qt_locale.h"
#include "platform/shell.h"
#include "platform/waiter.h"

namespace quill {

// Addresses and folders through QDesktopServices (xdg-open). An address is opened only when
// it is an http or https address: addresses come from servers, logs and settings, and
// xdg-open would start whatever handles any other scheme ("file:", "javascript:", a custom
// handler). The program's own folders and files go through OpenFolder, as local paths.
class QtShell : public Shell {
public:
    // How a URL reaches the desktop; tests hand in a recorder.
    using Opener = std::function<bool(const QUrl&)>;
    QtShell();
    explicit QtShell(Opener opener) : opener_(std::move(opener)) {}

    void OpenUrl(const std::string& url) override;
    void OpenFolder(const std::string& path) override;

private:
    Opener opener_;
};

// The system clipboard; any image MIME type counts as a picture.
class QtClipboard : public Clipboard {
public:
    QtClipboard();
    ~QtClipboard() override;
    void SetText(const std::string& text) override;
    std::string Text() const override;
    bool HasImage() const override;
    std::optional<Bitmap> Image() const override;
    void SetImage(const Bitmap& picture) override;
    void OnChanged(std::function<void()> changed) override;

private:
    std::unique_ptr<QObject> connections_;  // scopes the change connection to this object
};

// Waits by running the Qt event loop until the bell rings or the time is up, so the window
// stays alive. Waits nest: one started meanwhile (by an event) ends first.
class QtWaiter : public Waiter {
public:
    // Made on the window's thread.
    QtWaiter();
    bool WaitFor(Bell& bell, std::chrono::milliseconds atMost) override;
    void OnWorkerThread() override;
};

}  // namespace quill
