#pragma once

#include <QToolBar>
#include <map>

#include "annotate/tool_kind.h"
#include "annotate/tool_settings.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QToolButton;

namespace quill {

// The editor's tools, each with its one-key shortcut, and the current tool's settings:
// colour (a palette and a custom colour), width, fill, font size, what is behind a text.
class EditorToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit EditorToolBar(QWidget* parent = nullptr);

    // Shows `tool` as chosen and `style` in the settings, without signalling.
    void Show(ToolKind tool, const ToolStyle& style);
    QAction* ToolAction(ToolKind tool) const { return tools_.at(tool); }
    ToolKind Shown() const { return tool_; }

signals:
    void toolChosen(ToolKind tool);
    void styleChanged(const ToolStyle& style);

private:
    void AddTools();
    void AddSettings();
    QMenu* ColourMenu();
    void ChooseColour(const QColor& colour);
    void SettingsChanged();
    void ShowColour();

    QActionGroup* toolGroup_ = nullptr;
    std::map<ToolKind, QAction*> tools_;
    ToolKind tool_ = ToolKind::Select;
    ToolStyle style_;
    QToolButton* colour_ = nullptr;
    QSpinBox* width_ = nullptr;
    QCheckBox* fill_ = nullptr;
    QSpinBox* fontSize_ = nullptr;
    QComboBox* backing_ = nullptr;
    QAction* backingAction_ = nullptr;
    QAction* widthAction_ = nullptr;
    QAction* fillAction_ = nullptr;
    QAction* fontSizeAction_ = nullptr;
    QAction* colourAction_ = nullptr;
    bool showing_ = false;
};

}  // namespace quill
