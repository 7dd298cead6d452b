/*
 * Adapts MainWindow to the upload, version-check and capture interfaces. MainWindowUploadView
 * mostly forwards to the form, but it scales 64-bit progress counts onto a fixed int range.
 * MainWindowCaptureWindow reads the two mode buttons and hides the window around a capture, then
 * shows it again. hidden_ records whether this object was the one that hid it.
 */
#include "app/gui/window_adapters.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <algorithm>

#include "app/gui/main_window.h"
#include "app/gui/mode_button.h"

namespace quill {

namespace {
// QProgressBar counts in int: bodies of any size are shown on a fixed scale.
constexpr int kProgressScale = 10000;
}  // namespace

void MainWindowUploadView::SetStatusText(const std::string& text) {
    form_.SetStatusText(text);
}

void MainWindowUploadView::SetStatusBarText(const std::string& text) {
    form_.SetStatusBarText(text);
}

// Call this before any position: the real maximum is kept here, and the bar itself always spans
// 0..kProgressScale.
void MainWindowUploadView::SetProgressMax(uint64_t max) {
    progressMax_ = max;
    form_.ProgressBar()->setRange(0, kProgressScale);
}

void MainWindowUploadView::SetProgressPosition(uint64_t position) {
    // The position is clamped to the maximum and scaled. With a maximum of 3,000,000 and a
    // position of 750,000, the bar shows 2500 of 10000. A zero maximum shows 0 instead of dividing
    // by zero. Multiplying before dividing keeps precision, and the product fits in 64 bits while
    // the maximum is below 2^64/10000, about 1.8e15.
    const uint64_t shown =
        progressMax_ == 0 ? 0 : std::min(position, progressMax_) * kProgressScale / progressMax_;
    form_.ProgressBar()->setValue(static_cast<int>(shown));
}

void MainWindowUploadView::SetCancelEnabled(bool enabled) {
    form_.SetCancelEnabled(enabled);
}

void MainWindowUploadView::SetDeleteEnabled(bool enabled) {
    form_.Controls().command.ButtonDelete->setEnabled(enabled);
}

void MainWindowUploadView::SetLinkButtonsEnabled(bool enabled) {
    form_.Controls().command.ButtonCopy->setEnabled(enabled);
    form_.Controls().command.ButtonVisit->setEnabled(enabled);
}

int MainWindowUploadView::SelectedService() const {
    return form_.SelectedService();
}

bool MainWindowUploadView::DirectLink() const {
    return form_.DirectLink();
}

void MainWindowUploadView::SetCheckButtonEnabled(bool enabled) {
    form_.Controls().preview.versionCheckButton->setEnabled(enabled);
}

void MainWindowUploadView::SetVersionText(const std::string& text) {
    QLabel* label = form_.Controls().preview.versionAnswer;
    label->setText(QString::fromStdString(text));
    label->adjustSize();
    // An empty answer hides the label rather than leaving an empty box.
    label->setVisible(!text.empty());
}

CaptureMode MainWindowCaptureWindow::Mode() const {
    const CommandControls& c = form_.Controls().command;
    return {.capture = c.CaptureOptionButton->isChecked(),
            .upload = c.UploadOptionButton->isChecked()};
}

int MainWindowCaptureWindow::AreaHintTag() const {
    return form_.AreaHintTag();
}

void MainWindowCaptureWindow::SetAreaHintTag(int tag) {
    form_.SetAreaHintTag(tag);
}

// Only a visible, non-minimised window is hidden, and hidden_ records that. PutBack therefore
// shows only a window this object hid itself.
void MainWindowCaptureWindow::MoveOutOfTheWay() {
    if (hidden_ || !form_.isVisible() || form_.isMinimized()) {
        return;
    }
    // Placed by the window manager so far, the window would be placed afresh when it is
    // shown again; a position of its own (the one it has) makes it come back exactly here.
    if (QWindow* window = form_.windowHandle()) {
        window->setFramePosition(window->framePosition());
    }
    form_.hide();
    hidden_ = true;
}

// hidden_ is cleared before showing, so a second call does nothing.
void MainWindowCaptureWindow::PutBack() {
    if (!hidden_) {
        return;
    }
    hidden_ = false;
    form_.show();
}

}  // namespace quill
