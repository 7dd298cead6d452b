#include "app/gui/window_adapters.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>

#include "app/gui/main_form.h"
#include "imaging/gui/preview_pane.h"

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
    SetButtonEnabled("ButtonDelete", enabled);
}

void MainFormUploadView::SetLinkButtonsEnabled(bool enabled) {
    SetButtonEnabled("ButtonCopy", enabled);
    SetButtonEnabled("ButtonVisit", enabled);
}

int MainFormUploadView::SelectedService() const {
    return form_.SelectedService();
}

bool MainFormUploadView::DirectLink() const {
    return form_.DirectLink();
}

UploadState& MainFormUploadView::State() {
    return form_.SharedUploadState();
}

void MainFormUploadView::SetCheckButtonEnabled(bool enabled) {
    SetButtonEnabled("Button1", enabled);
}

void MainFormUploadView::SetVersionText(const std::string& text) {
    auto* label = form_.findChild<QLabel*>(QStringLiteral("Label3"));
    label->setText(QString::fromStdString(text));
    label->adjustSize();
    label->setVisible(!text.empty());
}

void MainFormUploadView::SetButtonEnabled(const char* name, bool enabled) {
    form_.findChild<QAbstractButton*>(QString::fromLatin1(name))->setEnabled(enabled);
}

void PanePreview::LoadPic(const std::string& path) {
    pane_.LoadPic(path);
}

}  // namespace quill
