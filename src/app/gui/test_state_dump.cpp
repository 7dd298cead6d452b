#include "app/gui/test_state_dump.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>
#include <cstdlib>

#include "app/gui/main_form.h"
#include "support/file_io.h"

namespace quill {

TestStateDump* TestStateDump::CreateIfRequested(TQuilletMainForm& form) {
    const char* path = std::getenv("QUILL_TEST_STATE_FILE");
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    return new TestStateDump(form, path);
}

TestStateDump::TestStateDump(TQuilletMainForm& form, std::string path)
    : QObject(&form), form_(form), path_(std::move(path)) {
    connect(&timer_, &QTimer::timeout, this, &TestStateDump::WriteIfChanged);
    timer_.start(100);
}

std::string TestStateDump::Describe() const {
    const auto* label = form_.findChild<QLabel*>(QStringLiteral("Label6"));
    const auto* log = form_.findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
    const auto* toggle = form_.findChild<QWidget*>(QStringLiteral("MNImgButton1"));
    const auto* combo = form_.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    const auto* files = form_.findChild<QTreeWidget*>(QStringLiteral("FilesList"));
    std::string out = "Label6=" + label->text().toStdString() + "\n";
    out += "Label6.style=" + label->styleSheet().toStdString() + "\n";
    out += "ListView1.enabled=" + std::to_string(log->isEnabled()) + "\n";
    out += "MNImgButton1.enabled=" + std::to_string(toggle->isEnabled()) + "\n";
    out += "ComboBox1=" + std::to_string(combo->currentIndex()) + "\n";
    out += "Label1=" + form_.StatusText() + "\n";
    out += "ListView1.rows=" + std::to_string(log->model()->rowCount()) + "\n";
    out += "LastLink=" + form_.SharedUploadState().LastLink + "\n";
    out +=
        "ButtonCopyImage.enabled=" +
        std::to_string(form_.findChild<QWidget*>(QStringLiteral("ButtonCopyImage"))->isEnabled()) +
        "\n";
    out += "Window=" + std::to_string(form_.width()) + "x" + std::to_string(form_.height()) + "\n";
    for (int i = 0; i < files->topLevelItemCount(); ++i) {
        out += "FilesList=" + files->topLevelItem(i)->text(0).toStdString() + "\n";
    }
    return out;
}

void TestStateDump::WriteIfChanged() {
    std::string now = Describe();
    if (now == last_) {
        return;
    }
    try {
        WriteFileAtomic(path_, now, 0600);
        last_ = std::move(now);
    } catch (const std::exception&) {
        // Test support only: try again on the next tick.
    }
}

}  // namespace quill
