/*
 * Writes a text snapshot of the main window's state to the file named by QUILL_TEST_STATE_FILE,
 * checking for changes every 100 ms. CreateIfRequested builds the object only when that variable
 * is set and non-empty. The constructor parents it to the form, so the form owns it, and starts
 * the timer that drives WriteIfChanged. WriteIfChanged calls Describe, which reads the form's
 * controls, the upload state, and every visible top-level message box, editor and window picker
 * into key=value lines. It rewrites the file only when that text differs from the last text
 * written.
 */
#include "app/gui/test_state_dump.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>

#include "annotate/gui/editor_view.h"
#include "annotate/gui/editor_window.h"
#include "app/gui/main_window.h"
#include "capture/gui/window_picker_window.h"
#include "log/gui/image_button.h"
#include "support/file_io.h"
#include "upload/upload_dispatcher.h"

namespace quill {

// An unset or empty variable means no dump: nothing is created and the caller gets null. The
// object returned is parented to `form`, so the caller need not keep or delete it.
TestStateDump* TestStateDump::CreateIfRequested(MainWindow& form, const UploadState& uploads) {
    const char* path = std::getenv("QUILL_TEST_STATE_FILE");
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    return new TestStateDump(form, uploads, path);
}

// The timer runs for this object's whole life. Nothing is written until its first tick, even when
// the state is already worth reporting.
TestStateDump::TestStateDump(MainWindow& form, const UploadState& uploads, std::string path)
    : QObject(&form), form_(form), uploads_(uploads), path_(std::move(path)) {
    connect(&timer_, &QTimer::timeout, this, &TestStateDump::WriteIfChanged);
    timer_.start(100);
}

// Builds one newline-ended key=value line per fact, and booleans go through std::to_string, so
// they read 1 or 0. The fixed order of the lines lets WriteIfChanged compare two snapshots as
// plain strings. Only the lines drawn from top-level windows follow whatever order
// QApplication::topLevelWidgets gives.
std::string TestStateDump::Describe() const {
    const MainWindowControls& controls = form_.Controls();
    const QLabel* label = controls.log.logHeading;
    const QAbstractItemView* log = controls.log.logList;
    const QWidget* toggle = controls.log.logToggle;
    const QComboBox* combo = controls.command.serviceChoice;
    const QTreeWidget* files = form_.FilesList();
    // The keys keep the widget names the tests look for, not the member names: the log heading is
    // reported as Label6 and the log list as ListView1.
    std::string out = "Label6=" + label->text().toStdString() + "\n";
    out += "Label6.style=" + label->styleSheet().toStdString() + "\n";
    out += "ListView1.enabled=" + std::to_string(log->isEnabled()) + "\n";
    out += "MNImgButton1.enabled=" + std::to_string(toggle->isEnabled()) + "\n";
    out += "ComboBox1=" + std::to_string(combo->currentIndex()) + "\n";
    out += "Label1=" + form_.StatusText() + "\n";
    out += "ListView1.rows=" + std::to_string(log->model()->rowCount()) + "\n";
    out += "LastLink=" + uploads_.LastLink + "\n";
    out +=
        "ButtonCopyImage.enabled=" + std::to_string(controls.preview.ButtonCopyImage->isEnabled()) +
        "\n";
    out += "ActivationToken=" + form_.LastActivationToken() + "\n";
    // Width and height are joined by an x, for example Window=640x480.
    out += "Window=" + std::to_string(form_.width()) + "x" + std::to_string(form_.height()) + "\n";
    out += "Visible=" + std::to_string(form_.isVisible()) + "\n";
    out += "LastFileName=" + uploads_.LastFileName + "\n";
    out += "Uploading=" + std::to_string(uploads_.Uploading) + "\n";
    out += "ButtonPasteFromClipboard.enabled=" +
           std::to_string(controls.command.ButtonPasteFromClipboard->isEnabled()) + "\n";
    out += "Minimized=" + std::to_string(form_.isMinimized()) + "\n";
    out += "ButtonSelectAeroWindow.enabled=" +
           std::to_string(controls.command.ButtonSelectAeroWindow->isEnabled()) + "\n";
    out += "ButtonSelectWindowHotKey.enabled=" +
           std::to_string(controls.command.ButtonSelectWindowHotKey->isEnabled()) + "\n";
    // Test hook: the tray menu's entries by their object names.
    if (const auto* tray = form_.findChild<QMenu*>(QStringLiteral("TrayMenu"))) {
        // A tray entry whose action is not found reports 0, the same as a disabled one, so its
        // line still appears.
        for (const char* entry : {"ScreenCapture1", "SelectawindowAerolivethumbs1",
                                  "CaptureactivewindowF111", "Pastefromclipboard1"}) {
            const auto* action = tray->findChild<QAction*>(QString::fromLatin1(entry));
            out += std::string(entry) +
                   ".enabled=" + std::to_string(action != nullptr && action->isEnabled()) + "\n";
        }
    }
    // There is one FilesList line per pending entry, in list order, with the first column's text;
    // an empty list adds no line.
    for (int i = 0; i < files->topLevelItemCount(); ++i) {
        out += "FilesList=" + files->topLevelItem(i)->text(0).toStdString() + "\n";
    }
    // The message boxes on screen, and the window picker's cells while it is open.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (const auto* box = qobject_cast<const QMessageBox*>(window);
            box != nullptr && box->isVisible()) {
            out += "MessageBox=" + box->text().toStdString() + "\n";
        }
        // An editor: its picture's corner within the window and the screen pixels per
        // picture pixel, in the X server's own pixels (the window's place on the screen is
        // the X server's to tell: Qt's is rounded to its own pixels at a scale factor).
        if (auto* editor = qobject_cast<EditorWindow*>(window);
            editor != nullptr && editor->isVisible()) {
            EditorView& view = editor->View();
            // Multiplying Qt's device-independent coordinates by the ratio gives physical pixels.
            // At ratio 1.5, a corner at (10, 20) is written as 15.000000,30.000000, since
            // std::to_string prints six decimals.
            const double ratio = view.devicePixelRatioF();
            // The viewport's origin mapped into the editor window, plus the place where picture
            // point (0,0) lands inside the viewport, gives the picture's corner relative to the
            // window.
            const QPointF corner =
                QPointF(view.viewport()->mapTo(editor, QPoint(0, 0))) + view.ToViewport({0, 0});
            out += "EditorPicture=" + std::to_string(corner.x() * ratio) + "," +
                   std::to_string(corner.y() * ratio) + "," + std::to_string(view.Zoom()) + "\n";
        }
        if (const auto* picker = qobject_cast<const WindowPickerWindow*>(window);
            picker != nullptr && picker->isVisible()) {
            // Each cell gives its window id, then the left, top, right and bottom of its rect.
            for (const PickerCell& cell : picker->Picker().Cells()) {
                const Rect& r = cell.rect;
                out += "PickerCell=" + std::to_string(cell.window) + " " + std::to_string(r.x) +
                       "," + std::to_string(r.y) + "," + std::to_string(r.Right()) + "," +
                       std::to_string(r.Bottom()) + "\n";
            }
        }
    }
    return out;
}

// last_ changes only after a successful write. A failed write keeps the old text, so the same
// snapshot differs again on the next tick and is retried.
void TestStateDump::WriteIfChanged() {
    std::string now = Describe();
    if (now == last_) {
        return;
    }
    try {
        // 0600 is octal: read and write for the owner only.
        WriteFileAtomic(path_, now, 0600);
        last_ = std::move(now);
    } catch (const std::exception&) {
        // Test support only: try again on the next tick.
    }
}

}  // namespace quill
