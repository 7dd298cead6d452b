/*
 * Hosts the settings controls and moves option values between them and the store. The constructor
 * restores the stored values into the controls and computes the date pattern and the captures
 * folder. Closing saves and recomputes both. Values() and Apply() walk the same schema, treating
 * each option by kind as an edit, a spin box or a button. They reach each control through the maps
 * keyed by option name, so every schema name needs a control, or at() throws. Store work in
 * restore, save and the button handlers runs through Guarded with the prompts.
 */
#include "settings/gui/settings_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>

#include "platform/guarded.h"
#include "settings/date_formats.h"
#include "settings/folders.h"
#include "settings/gui/window_geometry.h"

namespace quill {

namespace {
void SetButton(QAbstractButton* button, bool on) {
    // A radio group whose stored members are all "FALSE" shows none selected.
    const bool exclusive = button->autoExclusive();
    // With auto-exclusivity on, a checked radio can't be unchecked directly, and checking one
    // would uncheck its siblings. Turning it off lets Apply give each member its own stored flag.
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(exclusive);
}
}  // namespace

SettingsWindow::SettingsWindow(KeyValueStore& store, Prompts& prompts, std::string appDataFolder,
                               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      controls_(),
      storage_(store),
      prompts_(prompts),
      appDataFolder_(std::move(appDataFolder)) {
    setObjectName(QStringLiteral("TSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(kSettingsWidth, kSettingsHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(247, 247, 247));
    setPalette(palette);
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    // The controls must exist before the connections below, which use their pointers.
    controls_ = BuildSettingsControls(*this);
    connect(controls_.folderPicker, &QToolButton::clicked, this,
            [this] { Guarded(prompts_, [this] { PickFolder(); }); });
    connect(controls_.forgetEditHistory, &QPushButton::clicked, this, [this] {
        // With no forgetting action set, the click does nothing.
        if (forget_) {
            Guarded(prompts_, forget_);
        }
    });

    OptionValues values(SettingsSchema());
    Guarded(prompts_, [&] { storage_.Restore(values); });
    // The values start as schema defaults, so the controls show a default wherever nothing
    // readable was stored.
    Apply(values);
    // This must follow Apply, because both derived values are read through Current() from the
    // controls.
    ComputeDerivedValues();
}

void SettingsWindow::AddBottomPanel(QWidget* panel, int height) {
    // The height is taken before the resize. The panel gets 6-pixel margins at the sides and 6
    // pixels below it: a 318-high window with a 40-high panel becomes 318 + 40 + 6 = 364.
    const int top = this->height();
    panel->setParent(this);
    panel->setGeometry(6, top, width() - 12, height);
    panel->show();
    setFixedSize(width(), top + height + 6);
}

SettingsOptions SettingsWindow::Current() const {
    return SettingsOptionsFrom(Values());
}

OptionValues SettingsWindow::Values() const {
    OptionValues values(SettingsSchema());
    for (const OptionSpec& spec : SettingsSchema()) {
        // Radios are skipped in this pass and handled after the loop.
        if (spec.kind == OptionKind::Edit) {
            values.SetText(spec.control, controls_.edits.at(spec.control)->text().toStdString());
        } else if (spec.kind == OptionKind::Value) {
            values.SetNumber(spec.control, controls_.spins.at(spec.control)->value());
        } else if (spec.kind != OptionKind::Radio) {
            values.SetFlag(spec.control, controls_.buttons.at(spec.control)->isChecked());
        }
    }
    // Radio buttons last and only when selected, so a group with none selected stays so.
    for (const OptionSpec& spec : SettingsSchema()) {
        if (spec.kind == OptionKind::Radio) {
            const bool on = controls_.buttons.at(spec.control)->isChecked();
            if (on || values.Flag(spec.control)) {
                values.SetFlag(spec.control, on);
            }
        }
    }
    return values;
}

void SettingsWindow::Apply(const OptionValues& values) {
    for (const OptionSpec& spec : SettingsSchema()) {
        if (spec.kind == OptionKind::Edit) {
            controls_.edits.at(spec.control)
                ->setText(QString::fromStdString(values.Text(spec.control)));
        } else if (spec.kind == OptionKind::Value) {
            controls_.spins.at(spec.control)->setValue(values.Number(spec.control));
        } else {
            // Every kind other than Edit and Value, radios included, is a button.
            SetButton(controls_.buttons.at(spec.control), values.Flag(spec.control));
        }
    }
}

void SettingsWindow::ProcessDateFormats() {
    // The qualified name calls the free function rather than this member, which would call itself.
    quill::ProcessDateFormats(Current(), captureDatePattern_);
}

void SettingsWindow::ComputeDerivedValues() {
    ProcessDateFormats();
    // This uses the controls' current state, so changes not yet saved count too.
    capturesFolder_ = CapturesFolderFor(Current(), appDataFolder_);
}

void SettingsWindow::Save() {
    storage_.Save(Values(), NormalRectOf(*this), ScreenInfoOf(*this));
}

void SettingsWindow::SaveAtExit() {
    // Restore clears the flag and a finished save sets it, so this saves only when no save has
    // finished since restoring.
    if (!storage_.savedSinceRestore()) {
        Guarded(prompts_, [this] { Save(); });
    }
}

void SettingsWindow::PickFolder() {
    auto folder = prompts_.ChooseFolder("Select Captures Folder", capturesFolder_);
    // A cancelled or empty choice leaves the folder and the radios as they were.
    if (!folder || folder->empty()) {
        return;
    }
    controls_.FolderEdit->setText(QString::fromStdString(*folder));
    // Auto-exclusivity unchecks "Use Application Data Folder" here.
    controls_.UseCustomFolder->setChecked(true);
}

void SettingsWindow::showEvent(QShowEvent* event) {
    // With no tray check set, the note stays hidden.
    controls_.TrayNote->setVisible(trayAvailable_ && !trayAvailable_());
    // The window is placed on its first show only; later shows keep where the user moved it.
    if (!placed_) {
        placed_ = true;
        auto position = OnSomeMonitor(*this, storage_.RestoredPosition(ScreenInfoOf(*this)));
        if (position) {
            move(position->x, position->y);
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Centring on a 1920×1040 available area at the origin moves a 701×318 client rect to
            // (959 − 350, 519 − 158) = (609, 361).
            move(screen->availableGeometry().center() - rect().center());
        }
    }
    QWidget::showEvent(event);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    Guarded(prompts_, [this] { Save(); });
    ComputeDerivedValues();
    event->accept();
}

}  // namespace quill
