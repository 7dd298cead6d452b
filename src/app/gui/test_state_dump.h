#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <string>

namespace quill {

// For end-to-end tests only, and only when QUILL_TEST_STATE_FILE names a file: writes a few
// facts about the main window (the log label's text and colour, enabled states, the
// service selection, the pending entries) to that file whenever they change.
class TestStateDump : public QObject {
    Q_OBJECT

public:
    // Returns null unless the variable is set.
    static TestStateDump* CreateIfRequested(QWidget& form);

private:
    TestStateDump(QWidget& form, std::string path);
    std::string Describe() const;
    void WriteIfChanged();

    QWidget& form_;
    std::string path_;
    std::string last_;
    QTimer timer_;
};

}  // namespace quill
