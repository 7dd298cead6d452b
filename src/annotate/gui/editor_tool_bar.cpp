/*
 * Builds the editor's tool bar from two parts: an exclusive group of checkable tool actions made
 * from kTools, and style widgets for colour, width, fill, font size and text backing. A user's
 * choice updates tool_ or style_ and is sent out as toolChosen or styleChanged. Show goes the
 * other way: it loads a tool and style into the widgets with showing_ set, so the change signals
 * those updates fire are not sent back out as user choices. Show also hides the settings the tool
 * does not use and relabels the width box.
 */
#include "annotate/gui/editor_tool_bar.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QToolButton>
#include <array>
#include <utility>

namespace quill {

namespace {

// One tool per row: its kind, button caption, shortcut text and object name.
struct ToolRow {
    ToolKind kind;
    const char* caption;
    const char* key;
    const char* objectName;
};

// An empty key gives an empty QKeySequence, so the tool has no shortcut, and AddTools leaves the
// key out of the tooltip.
constexpr std::array<ToolRow, 13> kTools = {{
    {ToolKind::Select, "Select", "V", "selectTool"},
    {ToolKind::Rectangle, "Rectangle", "R", "rectangleTool"},
    {ToolKind::Ellipse, "Ellipse", "E", "ellipseTool"},
    {ToolKind::Line, "Line", "L", "lineTool"},
    {ToolKind::Arrow, "Arrow", "A", "arrowTool"},
    {ToolKind::Pen, "Pen", "P", "penTool"},
    {ToolKind::Highlighter, "Highlighter", "M", "highlighterTool"},
    {ToolKind::Text, "Text", "T", "textTool"},
    {ToolKind::Crop, "Crop", "C", "cropTool"},
    {ToolKind::Redact, "Redact", "X", "redactTool"},
    {ToolKind::RedactBrush, "Redact brush", "Shift+X", "redactBrushTool"},
    {ToolKind::Pixelate, "Pixelate", "B", "pixelateTool"},
    {ToolKind::Blur, "Blur", "", "blurTool"},  // no key: never at hand by accident
}};

// What a tool's tooltip adds to its caption and key: how far the covers hide.
QString ToolNote(ToolKind tool) {
    switch (tool) {
        case ToolKind::Redact:
        case ToolKind::RedactBrush:
            return QStringLiteral("Covers with a solid colour; the covered pixels are gone");
        case ToolKind::Pixelate:
            return QStringLiteral(
                "Blocks made only from the one-pixel border just outside the area, never "
                "from what it covers");
        case ToolKind::Blur:
            return QStringLiteral(
                "Blurring does not hide text: it can be read back. For spoilers and looks; "
                "use Redact or Pixelate to hide");
        default:
            return {};
    }
}

// The width box's prefix and tooltip for `tool`.
std::pair<QString, QString> WidthText(ToolKind tool) {
    // The same spin box serves three tools, so its label follows the meaning of ToolStyle::width
    // for each. Pixelate reads it as a block side and Blur as a radius.
    switch (tool) {
        case ToolKind::Pixelate:
            return {QStringLiteral("Block "), QStringLiteral("Block side in picture pixels")};
        case ToolKind::Blur:
            return {QStringLiteral("Radius "),
                    QStringLiteral("Blur radius in picture pixels; blurring does not hide text")};
        default:
            return {QStringLiteral("Width "), QStringLiteral("Line width in picture pixels")};
    }
}

struct PaletteColour {
    const char* name;
    QRgb rgb;
};

// QRgb values are in 0xAARRGGBB order, and every entry here is opaque. A translucent colour comes
// only from the custom colour dialog.
constexpr std::array<PaletteColour, 9> kPalette = {{
    {"Red", 0xffe02020},
    {"Orange", 0xfff08000},
    {"Yellow", 0xffffe000},
    {"Green", 0xff20a040},
    {"Blue", 0xff2060e0},
    {"Purple", 0xff8030c0},
    {"Black", 0xff000000},
    {"Grey", 0xff808080},
    {"White", 0xffffffff},
}};

// The enum value is stored as each combo item's data, and SettingsChanged and Show both go by that
// data rather than the index. This lets the display order change without affecting which backing
// is chosen.
constexpr std::array<std::pair<TextBacking, const char*>, 3> kBackings = {{
    {TextBacking::Box, "Box"},
    {TextBacking::Outline, "Outline"},
    {TextBacking::None, "No backing"},
}};

// Draws a 16-pixel square swatch outlined in translucent black, so White still shows against a
// light menu.
QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0, 0, 160));
    painter.setBrush(colour);
    painter.drawRect(QRect(0, 0, 15, 15));
    return QIcon(pixmap);
}

QColor ToQColor(Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

// Decides which settings Show reveals for each tool. Pixelate and Blur keep the width box
// (relabelled by WidthText), while Text, Crop and Redact hide it.
bool HasWidth(ToolKind tool) {
    return tool != ToolKind::Text && tool != ToolKind::Crop && tool != ToolKind::Redact;
}
bool HasColour(ToolKind tool) {
    return tool != ToolKind::Crop && tool != ToolKind::Pixelate && tool != ToolKind::Blur;
}
// Select shows fill and font size so they can be applied to a selected item.
bool HasFill(ToolKind tool) {
    return tool == ToolKind::Rectangle || tool == ToolKind::Ellipse || tool == ToolKind::Select;
}
bool HasFontSize(ToolKind tool) {
    return tool == ToolKind::Text || tool == ToolKind::Select;
}

}  // namespace

// Tools come first, then the settings. The minimum height is taken last, while every setting is
// still visible.
EditorToolBar::EditorToolBar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("editorToolBar"));
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddTools();
    addSeparator();
    AddSettings();
    // As tall as with every setting shown: the picture below does not jump as tools
    // show and hide theirs.
    setMinimumHeight(sizeHint().height());
}

void EditorToolBar::AddTools() {
    // Exclusive, so checking one tool unchecks the one checked before.
    toolGroup_ = new QActionGroup(this);
    toolGroup_->setExclusive(true);
    for (const ToolRow& row : kTools) {
        const QString caption = QString::fromLatin1(row.caption);
        // Named, not drawn: looking names up in the desktop's icon theme costs the window's
        // thread tens of milliseconds each time an editor opens.
        QAction* action = addAction(caption);
        action->setObjectName(QString::fromLatin1(row.objectName));
        action->setCheckable(true);
        const QString key = QString::fromLatin1(row.key);
        // A key string such as "Shift+X" is parsed as a modifier plus a key.
        action->setShortcut(QKeySequence(key));
        QString tip = key.isEmpty() ? caption : QStringLiteral("%1 (%2)").arg(caption, key);
        if (const QString note = ToolNote(row.kind); !note.isEmpty()) {
            tip += QStringLiteral(": ") + note;
        }
        action->setToolTip(tip);
        toolGroup_->addAction(action);
        // Show finds actions through tools_.at(), which throws for any kind missing from kTools.
        tools_[row.kind] = action;
        const ToolKind kind = row.kind;
        connect(action, &QAction::triggered, this, [this, kind] {
            // Any trigger that arrives while Show is loading a tool is ignored.
            if (!showing_) {
                tool_ = kind;
                emit toolChosen(kind);
            }
        });
    }
}

void EditorToolBar::AddSettings() {
    colour_ = new QToolButton(this);
    colour_->setObjectName(QStringLiteral("colourButton"));
    colour_->setToolTip(QStringLiteral("Colour"));
    colour_->setPopupMode(QToolButton::InstantPopup);
    colour_->setMenu(ColourMenu());
    colourAction_ = addWidget(colour_);

    width_ = new QSpinBox(this);
    width_->setObjectName(QStringLiteral("widthBox"));
    // The spin box clamps values to 1–400. Show raises a width below 1 to 1 before setting it.
    width_->setRange(1, 400);
    width_->setPrefix(QStringLiteral("Width "));
    width_->setToolTip(QStringLiteral("Line width in picture pixels"));
    widthAction_ = addWidget(width_);
    // valueChanged also fires on setValue from code, which is why SettingsChanged checks showing_.
    connect(width_, &QSpinBox::valueChanged, this, &EditorToolBar::SettingsChanged);

    fill_ = new QCheckBox(QStringLiteral("Fill"), this);
    fill_->setObjectName(QStringLiteral("fillBox"));
    fillAction_ = addWidget(fill_);
    connect(fill_, &QCheckBox::toggled, this, &EditorToolBar::SettingsChanged);

    fontSize_ = new QSpinBox(this);
    fontSize_->setObjectName(QStringLiteral("fontSizeBox"));
    // Show raises any font size below this minimum of 4 up to it.
    fontSize_->setRange(4, 1000);
    fontSize_->setPrefix(QStringLiteral("Size "));
    fontSize_->setSuffix(QStringLiteral(" px"));
    fontSize_->setToolTip(QStringLiteral("Text size in picture pixels"));
    fontSizeAction_ = addWidget(fontSize_);
    connect(fontSize_, &QSpinBox::valueChanged, this, &EditorToolBar::SettingsChanged);

    backing_ = new QComboBox(this);
    backing_->setObjectName(QStringLiteral("textBackingBox"));
    backing_->setToolTip(
        QStringLiteral("What sets the text off from the picture: a box behind it, an outline "
                       "around its letters, or nothing"));
    for (const auto& [kind, caption] : kBackings) {
        backing_->addItem(QString::fromLatin1(caption), static_cast<int>(kind));
    }
    backingAction_ = addWidget(backing_);
    connect(backing_, &QComboBox::currentIndexChanged, this, &EditorToolBar::SettingsChanged);
}

QMenu* EditorToolBar::ColourMenu() {
    auto* menu = new QMenu(this);
    for (const PaletteColour& entry : kPalette) {
        const QColor colour = QColor::fromRgba(entry.rgb);
        // Palette entries go straight to ChooseColour. The colour is kept only in style_, since
        // SettingsChanged does not read it from any widget.
        menu->addAction(Swatch(colour), QString::fromLatin1(entry.name), this,
                        [this, colour] { ChooseColour(colour); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Custom colour..."), this, [this] {
        // The dialog opens at the current colour with alpha editable. If the user cancels, the
        // colour is invalid and nothing changes.
        const QColor chosen =
            QColorDialog::getColor(ToQColor(style_.colour), this, QStringLiteral("Colour"),
                                   QColorDialog::ShowAlphaChannel);
        if (chosen.isValid()) {
            ChooseColour(chosen);
        }
    });
    return menu;
}

void EditorToolBar::ChooseColour(const QColor& colour) {
    // Every channel is copied, including alpha, so a translucent custom colour is kept.
    style_.colour = {static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                     static_cast<uint8_t>(colour.blue()), static_cast<uint8_t>(colour.alpha())};
    ShowColour();
    emit styleChanged(style_);
}

void EditorToolBar::ShowColour() {
    colour_->setIcon(Swatch(ToQColor(style_.colour)));
}

// Reads all four widgets at once, so a change to any one of them sends a full style. The colour is
// kept unchanged from style_.
void EditorToolBar::SettingsChanged() {
    if (showing_) {
        return;
    }
    style_.width = width_->value();
    style_.filled = fill_->isChecked();
    style_.fontSize = fontSize_->value();
    style_.backing = static_cast<TextBacking>(backing_->currentData().toInt());
    emit styleChanged(style_);
}

void EditorToolBar::Show(ToolKind tool, const ToolStyle& style) {
    showing_ = true;
    tool_ = tool;
    style_ = style;
    // Checking the action selects it within the group, and the showing_ guard keeps this from
    // being emitted again.
    tools_.at(tool)->setChecked(true);
    ShowColour();
    width_->setValue(std::max(style.width, 1));
    fill_->setChecked(style.filled);
    fontSize_->setValue(std::max(style.fontSize, fontSize_->minimum()));
    // findData returns the item whose stored enum value matches the style's backing.
    backing_->setCurrentIndex(backing_->findData(static_cast<int>(style.backing)));
    colourAction_->setVisible(HasColour(tool));
    widthAction_->setVisible(HasWidth(tool));
    const auto [prefix, tip] = WidthText(tool);
    width_->setPrefix(prefix);
    width_->setToolTip(tip);
    fillAction_->setVisible(HasFill(tool));
    fontSizeAction_->setVisible(HasFontSize(tool));
    // Backing is a text setting, so it is shown exactly when the font size is.
    backingAction_->setVisible(HasFontSize(tool));
    showing_ = false;
}

}  // namespace quill
