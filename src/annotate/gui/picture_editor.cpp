#include "annotate/gui/picture_editor.h"

#include <QEventLoop>

#include "annotate/gui/editor_window.h"

namespace quill {

namespace {

EditorWindow* NewEditor(std::shared_ptr<const Bitmap> picture, const std::string& name,
                        KeyValueStore& store, Waiter& waiter) {
    auto* window =
        new EditorWindow(std::move(picture), QString::fromStdString(name), store, waiter);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->PrepareToShow();
    return window;
}

}  // namespace

std::optional<Bitmap> RunPictureEditor(std::shared_ptr<const Bitmap> picture,
                                       const std::string& name, KeyValueStore& store,
                                       Waiter& waiter) {
    EditorWindow* window = NewEditor(std::move(picture), name, store, waiter);
    std::optional<Bitmap> result;
    QEventLoop loop;
    QObject::connect(window, &EditorWindow::finished, &loop, [&] {
        result = window->TakeResult();
        loop.quit();
    });
    window->show();
    window->raise();
    window->activateWindow();
    loop.exec();
    return result;
}

void OpenPictureEditor(std::shared_ptr<const Bitmap> picture, const std::string& name,
                       KeyValueStore& store, Waiter& waiter,
                       std::function<void(std::optional<Bitmap>)> done) {
    EditorWindow* window = NewEditor(std::move(picture), name, store, waiter);
    QObject::connect(window, &EditorWindow::finished, window, [window, done = std::move(done)] {
        if (done) {
            done(window->TakeResult());
        }
    });
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace quill
