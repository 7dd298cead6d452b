#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <string>

namespace quill {

class MainWindow;
struct UploadState;

// For end-to-end tests only, and only when QUILL_TEST_STATE_FILE names a file: writes a few
// facts about the main window (the log label's text and colour, enabled states, the
// service selection, the status line, the log's row count, the last link, the pending
// entries) to that file whenever they change.
class TestStateDump : public QObject {
    Q_OBJECT

public:
    // Returns null unless the variable is set.
    static TestStateDump* CreateIfRequested(MainWindow& form, const UploadState& uploads);

private:
    TestStateDump(MainWindow& form, const UploadState& uploads, std::string path);
    std::string Describe() const;
    void WriteIfChanged();

    MainWindow& form_;
    const UploadState& uploads_;
    std::string path_;
    std::string last_;
    QTimer timer_;
};

}  // namespace quill
