/*
 * Builds the settings group box for custom uploaders with fixed positions: a list of stored
 * uploader names with Import, Remove and Test buttons, and fields for the Imgur v3 host and client
 * id. Clicks call UploaderCommands inside Guarded with the prompts; Import and Remove refill the
 * list afterwards, Test leaves it. Remove and Test act on the current name and are enabled only
 * while a row is current. Finishing an edit in either Imgur field reports both values to the
 * callback.
 */
#include "upload/gui/uploaders_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "platform/guarded.h"

namespace quill {

namespace {
// Each button is 80 by 24 at the given spot; its object name lets it be found by name.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(x, y, 80, 24);
    return button;
}
}  // namespace

// list_ is made in the initializer; remove_ and test_ are set in the body before Refresh reads
// them.
UploadersPanel::UploadersPanel(UploaderCommands& commands, Prompts& prompts,
                               const ImgurV3Values& imgurV3, ImgurV3Changed imgurV3Changed,
                               QWidget* parent)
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
    // Refresh runs after Import so the new uploader shows at once.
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
    // Qt gives row -1 when the list has no current item, which turns both buttons off.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        remove_->setEnabled(row >= 0);
        test_->setEnabled(row >= 0);
    });
    auto* hostLabel = new QLabel(QStringLiteral("Imgur (v3) host:"), this);
    hostLabel->setGeometry(8, 104, 96, 20);
    imgurHost_ = new QLineEdit(QString::fromStdString(imgurV3.host), this);
    imgurHost_->setObjectName(QStringLiteral("ImgurV3Host"));
    imgurHost_->setGeometry(106, 104, 220, 20);
    imgurHost_->setPlaceholderText(QStringLiteral("https://api.example.com"));
    auto* idLabel = new QLabel(QStringLiteral("Client id:"), this);
    idLabel->setGeometry(340, 104, 60, 20);
    imgurClientId_ = new QLineEdit(QString::fromStdString(imgurV3.clientId), this);
    imgurClientId_->setObjectName(QStringLiteral("ImgurClientId"));
    imgurClientId_->setGeometry(402, 104, 186, 20);
    // A client id is letters and digits; nothing else can be typed.
    imgurClientId_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), imgurClientId_));
    // The callback is moved into this lambda, and each connection below holds its own copy of it.
    // The host is trimmed; the client id is not, as its validator already refuses spaces. With no
    // callback nothing happens.
    auto changed = [this, imgurV3Changed = std::move(imgurV3Changed)] {
        if (imgurV3Changed) {
            Guarded(prompts_, [&] {
                imgurV3Changed({imgurHost_->text().trimmed().toStdString(),
                                imgurClientId_->text().toStdString()});
            });
        }
    };
    // Both fields report the pair together, so a change to one always sends the other's current
    // text too.
    connect(imgurHost_, &QLineEdit::editingFinished, this, changed);
    connect(imgurClientId_, &QLineEdit::editingFinished, this, changed);
    Refresh();
}

// Clearing drops the current row; the buttons then follow whatever row is current after the
// refill.
void UploadersPanel::Refresh() {
    list_->clear();
    for (const std::string& name : commands_.Names()) {
        list_->addItem(QString::fromStdString(name));
    }
    remove_->setEnabled(list_->currentRow() >= 0);
    test_->setEnabled(list_->currentRow() >= 0);
}

// Empty when no row is current.
std::string UploadersPanel::Selected() const {
    const QListWidgetItem* item = list_->currentItem();
    return item == nullptr ? std::string() : item->text().toStdString();
}

}  // namespace quill
