#include "upload/gui/uploaders_panel.h"

#include <QListWidget>
#include <QPushButton>

#include "platform/guarded.h"

namespace quill {

namespace {
QPushButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(x, y, 80, 24);
    return button;
}
}  // namespace

UploadersPanel::UploadersPanel(UploaderCommands& commands, Prompts& prompts, QWidget* parent)
    : QGroupBox(QStringLiteral("Custom uploaders (.sxcu)"), parent),
      commands_(commands),
      prompts_(prompts),
      list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("UploadersPanel"));
    list_->setObjectName(QStringLiteral("UploadersList"));
    list_->setGeometry(8, 18, 580, 78);
    QPushButton* import = Button(this, "ButtonImportUploader", "Import...", 600, 18);
    remove_ = Button(this, "ButtonRemoveUploader", "Remove", 600, 45);
    test_ = Button(this, "ButtonTestUploader", "Test", 600, 72);
    connect(import, &QPushButton::clicked, this, [this] {
        Guarded(prompts_, [this] {
            commands_.Import();
            Refresh();
        });
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        Guarded(prompts_, [this] {
            commands_.Remove(Selected());
            Refresh();
        });
    });
    connect(test_, &QPushButton::clicked, this,
            [this] { Guarded(prompts_, [this] { commands_.Test(Selected()); }); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        remove_->setEnabled(row >= 0);
        test_->setEnabled(row >= 0);
    });
    Refresh();
}

void UploadersPanel::Refresh() {
    list_->clear();
    for (const std::string& name : commands_.Names()) {
        list_->addItem(QString::fromStdString(name));
    }
    remove_->setEnabled(list_->currentRow() >= 0);
    test_->setEnabled(list_->currentRow() >= 0);
}

std::string UploadersPanel::Selected() const {
    const QListWidgetItem* item = list_->currentItem();
    return item == nullptr ? std::string() : item->text().toStdString();
}

}  // namespace quill
