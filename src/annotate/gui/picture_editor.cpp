/*
 * Builds the editor window and hands its result out in one of two ways: RunPictureEditor blocks in
 * a nested event loop until finished(), while OpenPictureEditor returns at once and reports
 * through a callback. Both build the window through NewEditor, which restores a given document's
 * items and crop and prepares the first show, and both turn the window's result into an outcome
 * through OutcomeOf.
 */
#include "annotate/gui/picture_editor.h"

#include <QEventLoop>

#include "annotate/gui/editor_window.h"

namespace quill {

namespace {

EditorWindow* NewEditor(EditDocument document, const std::string& name, KeyValueStore& store,
                        Waiter& waiter) {
    auto* window =
        new EditorWindow(std::move(document.original), QString::fromStdString(name), store, waiter);
    // The window deletes itself once closed, so callers hold only a raw pointer to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A document with no items and an empty crop is a plain picture, so the fresh session is kept
    // as the window made it.
    if (!document.state.items.empty() || !document.state.crop.Empty()) {
        window->Session().Reopen(std::move(document.state));
    }
    window->PrepareToShow();
    return window;
}

// Once finished(): the flattened picture with the items and crop it came from.
std::optional<EditOutcome> OutcomeOf(EditorWindow& window) {
    std::optional<Bitmap> flattened = window.TakeResult();
    if (!flattened) {
        return std::nullopt;
    }
    return EditOutcome{std::move(*flattened),
                       DocumentState{window.Session().Items(), window.Session().Crop()}};
}

}  // namespace

std::optional<EditOutcome> RunPictureEditor(std::shared_ptr<const Bitmap> picture,
                                            const std::string& name, KeyValueStore& store,
                                            Waiter& waiter) {
    EditorWindow* window = NewEditor({std::move(picture), {}}, name, store, waiter);
    std::optional<EditOutcome> result;
    QEventLoop loop;
    // The outcome is read while finished() is being emitted, when the window is still alive; the
    // connection's context is the loop, so it ends with this function.
    QObject::connect(window, &EditorWindow::finished, &loop, [&] {
        result = OutcomeOf(*window);
        loop.quit();
    });
    window->show();
    window->raise();
    window->activateWindow();
    loop.exec();
    return result;
}

void OpenPictureEditor(EditDocument document, const std::string& name, KeyValueStore& store,
                       Waiter& waiter, std::function<void(std::optional<EditOutcome>)> done) {
    EditorWindow* window = NewEditor(std::move(document), name, store, waiter);
    // The connection's context is the window, so it goes away with the window; an empty `done`
    // leaves the outcome unread.
    QObject::connect(window, &EditorWindow::finished, window, [window, done = std::move(done)] {
        if (done) {
            done(OutcomeOf(*window));
        }
    });
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace quill
