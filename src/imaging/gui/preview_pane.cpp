#include "imaging/gui/preview_pane.h"

#include <QImageReader>
#include <QMenu>
#include <QPixmap>

#include "support/errors.h"

namespace quill {

PreviewPane::PreviewPane(Waiter& waiter, DecodedPictureCache* decoded, QWidget* parent)
    : QLabel(parent), model_(waiter, decoded) {
    setObjectName(QStringLiteral("Image1"));
    setFixedSize(kWidth, kHeight);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(false);
}

void PreviewPane::LoadPic(const std::string& path) {
    const bool wasEnabled = model_.CopyImageEnabled();
    const PreviewPicture shown = model_.LoadPic(path, width(), height());
    switch (shown.kind) {
        case PreviewPicture::Kind::Scaled:
            setPixmap(QPixmap::fromImage(ToQImage(shown.scaled)));
            shownPath_ = path;
            break;
        case PreviewPicture::Kind::Gif:
            ShowGif(path);
            shownPath_ = path;
            break;
        case PreviewPicture::Kind::None:
            break;
    }
    if (!wasEnabled && model_.CopyImageEnabled()) {
        emit CopyImageEnabledChanged(true);
    }
}

void PreviewPane::AddEditEntry(std::function<void(const std::string&)> edit) {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PreviewMenu"));
    QAction* entry = menu_->addAction(QStringLiteral("Edit"));
    entry->setObjectName(QStringLiteral("EditPreview"));
    connect(menu_, &QMenu::aboutToShow, entry,
            [this, entry] { entry->setEnabled(!shownPath_.empty()); });
    // The file shown when the entry is chosen, which is the one the user sees.
    connect(entry, &QAction::triggered, this, [this, edit = std::move(edit)] {
        if (!shownPath_.empty()) {
            edit(shownPath_);
        }
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, menu_,
            [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
}

void PreviewPane::ShowGif(const std::string& path) {
    QImageReader reader(QString::fromStdString(path), "gif");
    const QSize size = reader.size();
    if (size.isValid()) {
        CheckPictureSize(size.width(), size.height(), 4);
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        throw QuillError("GIF error: " + reader.errorString().toStdString());
    }
    setPixmap(QPixmap::fromImage(image));
}

QImage ToQImage(const Bitmap& picture) {
    const QImage::Format format =
        picture.HasAlpha() ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    const QImage view(picture.pixels.data(), picture.width, picture.height,
                      static_cast<qsizetype>(picture.Stride()), format);
    return view.copy();
}

}  // namespace quill
