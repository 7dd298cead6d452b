#include "app/gui/window_adapters.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <algorithm>

#include "app/gui/main_form.h"
#include "app/gui/mode_button.h"

namespace quill {

namespace {
// QProgressBar counts in int: bodies of any size are shown on a fixed scale.
constexpr int kProgressScale = 10000;
}  // namespace

void MainFormUploadView::SetStatusText(const std::string& text) {
    form_.SetStatusText(text);
}

void MainFormUploadView::SetStatusBarText(const std::string& text) {
    form_.SetStatusBarText(text);
}

void MainFormUploadView::SetProgressMax(uint64_t max) {
    progressMax_ = max;
    form_.ProgressBar()->setRange(0, kProgressScale);
}

void MainFormUploadView::SetProgressPosition(uint64_t position) {
    const uint64_t shown =
        progressMax_ == 0 ? 0 : std::min(position, progressMax_) * kProgressScale / progressMax_;
    form_.ProgressBar()->setValue(static_cast<int>(shown));
}

void MainFormUploadView::SetCancelEnabled(bool enabled) {
    form_.SetCancelEnabled(enabled);
}

void MainFormUploadView::SetDeleteEnabled(bool enabled) {
    form_.Controls().command.ButtonDelete->setEnabled(enabled);
}

void MainFormUploadView::SetLinkButtonsEnabled(bool enabled) {
    form_.Controls().command.ButtonCopy->setEnabled(enabled);
    form_.Controls().command.ButtonVisit->setEnabled(enabled);
}

int MainFormUploadView::SelectedService() const {
    return form_.SelectedService();
}

bool MainFormUploadView::DirectLink() const {
    return form_.DirectLink();
}

void MainFormUploadView::SetCheckButtonEnabled(bool enabled) {
    form_.Controls().preview.Button1->setEnabled(enabled);
}

void MainFormUploadView::SetVersionText(const std::string& text) {
    QLabel* label = form_.Controls().preview.Label3;
    label->setText(QString::fromStdString(text));
    label->adjustSize();
    label->setVisible(!text.empty());
}

CaptureMode MainFormCaptureWindow::Mode() const {
    const CommandControls& c = form_.Controls().command;
    return {.capture = c.CaptureOptionButton->isChecked(),
            .upload = c.UploadOptionButton->isChecked()};
}

int MainFormCaptureWindow::PopupMenu2Tag() const {
    return form_.PopupMenu2Tag();
}

void MainFormCaptureWindow::SetPopupMenu2Tag(int tag) {
    form_.SetPopupMenu2Tag(tag);
}

void MainFormCaptureWindow::MoveOutOfTheWay() {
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

void MainFormCaptureWindow::PutBack() {
    if (!hidden_) {
        return;
    }
    hidden_ = false;
    form_.show();
}

}  // namespace quill
