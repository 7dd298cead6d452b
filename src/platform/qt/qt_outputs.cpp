/*
 * Lists each screen Qt knows, in Qt's order, with its name, geometry in logical pixels, scale, and
 * whether it is primary.
 */
#include "platform/qt/qt_outputs.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/qt_geometry.h"

namespace quill {

std::vector<LogicalOutput> QtLogicalOutputs() {
    std::vector<LogicalOutput> outputs;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
        outputs.push_back(
            {s->name().toStdString(), ToRect(s->geometry()), s->devicePixelRatio(), s == primary});
    }
    return outputs;
}

}  // namespace quill
