#include "platform/qt/qt_outputs.h"

#include <QGuiApplication>
#include <QScreen>

namespace quill {

std::vector<LogicalOutput> QtLogicalOutputs() {
    std::vector<LogicalOutput> outputs;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        outputs.push_back({s->name().toStdString(),
                           {g.x(), g.y(), g.width(), g.height()},
                           s->devicePixelRatio(),
                           s == primary});
    }
    return outputs;
}

}  // namespace quill
