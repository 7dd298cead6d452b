#pragma once

#include <QGroupBox>

#include "platform/prompts.h"
#include "upload/uploader_commands.h"

class QListWidget;
class QPushButton;

namespace quill {

// The settings window's part for custom uploaders: the imported ones by service name, and
// Import, Remove and Test on them.
class UploadersPanel : public QGroupBox {
    Q_OBJECT

public:
    UploadersPanel(UploaderCommands& commands, Prompts& prompts, QWidget* parent = nullptr);
    // Shows the stored uploaders afresh.
    void Refresh();

private:
    std::string Selected() const;

    UploaderCommands& commands_;
    Prompts& prompts_;
    QListWidget* list_;
    QPushButton* remove_;
    QPushButton* test_;
};

}  // namespace quill
