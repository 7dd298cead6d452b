#pragma once

#include <QColor>
#include <QPushButton>

namespace quill {

// The glossy black toggle of the main window's mode choice ("Upload", "Capture"): black
// face, maroon while down, grey frame, white 8-point text on the left, and a white gloss
// over the upper part. A click flips its down (checked) state; it never refuses one.
class ModeButton : public QPushButton {
    Q_OBJECT

public:
    // The hint the two mode buttons and their "Mode" label share.
    static constexpr const char* kModeHint =
        "Capture & Upload: stores the processed screenshot and uploads.\r\n"
        "Only capture: only stores the screenshot (cropped area, windows and clipboard)\r\n"
        "Only upload: only uploads the processed/cropped screenshot\r\n"
        "\r\n"
        "Note: nothing is stored when you select direct files to upload; images are only\r\n"
        "stored when using any of the capture modes. Uploads will still work when under\r\n"
        "\"only capture\" if you select direct files.";

    explicit ModeButton(const QString& text, QWidget* parent = nullptr);

    // Opacity of the gloss in percent, and its height in pixels (at most half the button).
    int GlossLevel() const { return glossLevel_; }
    int LightHeight() const { return lightHeight_; }
    QColor FaceColor() const;  // the colour of the face in the current state

    QSize sizeHint() const override { return {55, 19}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int glossLevel_ = 37;
    int lightHeight_ = 27;
};

}  // namespace quill
