#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "annotate/editor_session.h"
#include "annotate/gui/painter_canvas.h"
#include "platform/key_value_store.h"
#include "platform/waiter.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace quill {

class EditorToolBar;
class EditorView;

// The annotation editor's window: the tool bar over the view. Enter or "Done" flattens the
// document and ends with the picture; Escape or closing cancels (asking first when something
// was drawn). Ctrl+S saves a copy, Ctrl+C copies the flattened picture. The tools' styles
// are read from and kept in `store`. Flattening runs off the window's thread through
// `waiter`.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow(std::shared_ptr<const Bitmap> picture, const QString& name, KeyValueStore& store,
                 Waiter& waiter, QWidget* parent = nullptr);
    ~EditorWindow() override;

    EditorSession& Session() { return *session_; }
    EditorView& View() { return *view_; }

    QSize sizeHint() const override;

    // Before the first show: makes the window's buffer at the size it shows with, and the
    // picture's smoothed copy for the zoom it opens at, both off the window's thread, so that
    // the first paint only draws.
    void PrepareToShow();

    void Done();
    // Asks first when something was drawn; returns whether the editor ended.
    bool Cancel();

    // After finished(): the flattened picture, or nothing when cancelled; moved out.
    std::optional<Bitmap> TakeResult() { return std::move(result_); }

signals:
    // Once, when the user is done or cancelled.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AddActions();
    QToolButton* Button(QAction* action);
    QAction* AddAction(const QString& caption, const QList<QKeySequence>& keys,
                       const std::function<void()>& run);
    void ChooseTool(ToolKind tool);
    void ChangeStyle(const ToolStyle& style);
    void Undo();
    void Redo();
    void SaveCopy();
    void CopyToClipboard();
    void Refresh();
    void SaveStyles();
    void Finish(std::optional<Bitmap> picture);
    // Flattens off the window's thread; the window takes no input meanwhile.
    Bitmap FlattenNow();

    KeyValueStore& store_;
    Waiter& waiter_;
    QString name_;
    QImage picture_;  // the picture's own pixels as the view draws them
    QtTextMetrics metrics_;
    std::unique_ptr<EditorSession> session_;
    EditorToolBar* toolBar_ = nullptr;
    EditorView* view_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QHBoxLayout* bottomRow_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    std::optional<Bitmap> result_;
    bool finished_ = false;
    bool placed_ = false;
};

}  // namespace quill
