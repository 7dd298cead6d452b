#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "platform/key_value_store.h"
#include "platform/prompts.h"
#include "settings/form_storage.h"
#include "settings/gui/settings_layout.h"
#include "settings/option_values.h"

namespace quill {

// The settings window. Each control is the stored value of one option; other parts read
// the controls' current state through Current() when they act. Creating the window
// restores every option and computes CaptureDatePattern and CapturesFolder; closing it
// saves, recomputes both and hides it.
class SettingsWindow : public QWidget, public OptionsSource {
    Q_OBJECT

public:
    SettingsWindow(KeyValueStore& store, Prompts& prompts, std::string appDataFolder,
                   QWidget* parent = nullptr);

    SettingsOptions Current() const override;

    // Recomputes CaptureDatePattern from the naming controls.
    void ProcessDateFormats();
    const std::string& CaptureDatePattern() const { return captureDatePattern_; }
    const std::string& CapturesFolder() const { return capturesFolder_; }

    // At exit: saves when nothing was saved since the values were restored.
    void SaveAtExit();

    // Puts `panel` (made by another part of the program) below the options, across the
    // window, `height` pixels high; the window grows by that much.
    void AddBottomPanel(QWidget* panel, int height);

    // Whether the desktop shows a tray: without one the window says that minimising keeps
    // the main window on the taskbar. Asked each time the window is shown.
    void SetTrayAvailability(std::function<bool()> available) {
        trayAvailable_ = std::move(available);
    }

    // What "Forget edit history" does (another part of the program keeps the edits).
    void SetEditHistoryForgetting(std::function<void()> forget) { forget_ = std::move(forget); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls' state as stored values.
    OptionValues Values() const;
    void Apply(const OptionValues& values);
    void ComputeDerivedValues();
    void Save();
    void PickFolder();

    SettingsControls controls_;
    FormStorage storage_;
    Prompts& prompts_;
    std::string appDataFolder_;
    std::string captureDatePattern_;
    std::string capturesFolder_;
    bool placed_ = false;
    std::function<bool()> trayAvailable_;
    std::function<void()> forget_;
};

}  // namespace quill
