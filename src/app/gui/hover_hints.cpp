/*
 * An event filter that swaps the status text while the pointer enters and leaves the widgets it
 * watches.
 */
#include "app/gui/hover_hints.h"

#include <QEvent>
#include <QWidget>

namespace quill {

HoverHints::HoverHints(ShowText show, SavedText saved, QObject* parent)
    : QObject(parent), show_(std::move(show)), saved_(std::move(saved)) {}

void HoverHints::Watch(QWidget* button) {
    button->installEventFilter(this);
}

bool HoverHints::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        show_(static_cast<QWidget*>(watched)->toolTip().toStdString());
    } else if (event->type() == QEvent::Leave) {
        show_(saved_());
    }
    // Returning false lets the widget handle the event as usual.
    return false;
}

}  // namespace quill
