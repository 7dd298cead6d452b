#pragma once

#include <QGroupBox>
#include <functional>
#include <string>

#include "platform/prompts.h"
#include "upload/uploader_commands.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace quill {

// The settings window's part for custom uploaders: the imported ones by service name, and
// Import, Remove and Test on them.
class UploadersPanel : public QGroupBox {
    Q_OBJECT

public:
    // The Imgur v3 preset's host and client id, shown and changed below the list.
    struct ImgurV3Values {
        std::string host;
        std::string clientId;
    };
    using ImgurV3Changed = std::function<void(const ImgurV3Values&)>;

    UploadersPanel(UploaderCommands& commands, Prompts& prompts, const ImgurV3Values& imgurV3,
                   ImgurV3Changed imgurV3Changed, QWidget* parent = nullptr);
    // Shows the stored uploaders afresh.
    void Refresh();

    static constexpr int kHeight = 132;

private:
    std::string Selected() const;

    UploaderCommands& commands_;
    Prompts& prompts_;
    QListWidget* list_;
    QPushButton* remove_;
    QPushButton* test_;
    QLineEdit* imgurHost_;
    QLineEdit* imgurClientId_;
};

}  // namespace quill
