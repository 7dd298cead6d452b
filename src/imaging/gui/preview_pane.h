#pragma once

#include <QImage>
#include <QLabel>
#include <functional>
#include <string>

class QMenu;

#include "imaging/preview.h"

namespace quill {

// The preview `Image1`: a 428 x 306 picture area showing the last picture handled, top-left
// aligned, cut off rather than stretched. JPEG, PNG and bitmap files are scaled to fit; a
// GIF is shown at its own size.
class PreviewPane : public QLabel, public PicturePreview {
    Q_OBJECT

public:
    static constexpr int kWidth = 428;
    static constexpr int kHeight = 306;

    explicit PreviewPane(Waiter& waiter, DecodedPictureCache* decoded = nullptr,
                         QWidget* parent = nullptr);

    // Shows the picture file; throws QuillError (nothing changed) when it cannot be read.
    void LoadPic(const std::string& path) override;

    // The full-size picture last loaded as JPEG, PNG or bitmap; null before the first.
    std::shared_ptr<const Bitmap> LastImageClip() const { return model_.LastImageClip(); }
    bool CopyImageEnabled() const { return model_.CopyImageEnabled(); }

    // Gives the picture a context menu (PreviewMenu) with "Edit" (EditPreview): opens the
    // file of the picture shown in the editor; disabled while none is shown.
    void AddEditEntry(std::function<void(const std::string&)> edit);
    QMenu* ContextMenu() const { return menu_; }  // null without entries

signals:
    // Sent when the first JPEG, PNG or bitmap load enables the copy-image command.
    void CopyImageEnabledChanged(bool enabled);

private:
    void ShowGif(const std::string& path);

    PreviewModel model_;
    std::string shownPath_;  // the file of the picture shown; empty before the first
    QMenu* menu_ = nullptr;
};

// A QImage sharing nothing with the bitmap.
QImage ToQImage(const Bitmap& picture);

}  // namespace quill
