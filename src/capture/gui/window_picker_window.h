#pragma once

#include <QEventLoop>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <optional>
#include <vector>

#include "capture/window_picker.h"
#include "platform/live_thumbnails.h"
#include "platform/window_system.h"

namespace quill {

// The window picker: a black, top-most window over the primary monitor with a live
// thumbnail and the title of each taskbar window in a square grid, over a dim picture of
// the desktop. The cell under the pointer lights up; a left click picks its window, a right
// click on a cell or Escape cancels.
class WindowPickerWindow : public QWidget {
    Q_OBJECT

public:
    // `area`: the primary monitor in the toolkit's coordinates.
    WindowPickerWindow(WindowSystem& windows, LiveThumbnails& thumbnails, QRect area,
                       QWidget* parent = nullptr);
    ~WindowPickerWindow() override;

    // Lists the windows, lays out the cells and starts their live thumbnails.
    void Start();
    // Shows the picker until the user picks a window or cancels, then ends the thumbnails.
    // The picked window (already brought forward), or nothing when cancelled.
    std::optional<WindowId> Pick();

    const WindowPicker& Picker() const { return picker_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Finish(const PickerOutcome& outcome);
    void ThumbnailChanged(LiveThumbnails::Id id);
    // Where the cell's picture goes: the cell without its title strip.
    QRect PictureArea(const QRect& cell) const;
    QRect TitleArea(const QRect& cell) const;
    void PaintCell(QPainter& painter, size_t index);
    QImage Wrap(LiveThumbnails::Id id) const;

    WindowPicker picker_;
    WindowSystem& windows_;
    LiveThumbnails& thumbnails_;
    QRect area_;
    bool thumbsReady_ = false;
    std::optional<LiveThumbnails::Id> background_;
    std::vector<LiveThumbnails::Id> thumbs_;  // one a cell
    std::vector<QImage> icons_;               // one a cell; null unless minimised
    PickerOutcome outcome_;
    QEventLoop* loop_ = nullptr;
};

}  // namespace quill
