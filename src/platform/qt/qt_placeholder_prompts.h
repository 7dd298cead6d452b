/*
 * Declares the Qt input dialogs for an uploader's placeholders.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/placeholder_prompts.h"

namespace quill {

// An uploader's interactive placeholders asked with Qt's input dialogs over `parent`.
class QtPlaceholderPrompts : public PlaceholderPrompts {
public:
    explicit QtPlaceholderPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    std::optional<std::string> AskText(const std::string& title,
                                       const std::string& initial) override;
    std::optional<std::string> AskChoice(const std::string& title,
                                         const std::vector<std::string>& choices) override;

private:
    // A QPointer becomes null when its widget is destroyed, so dialogs then open without a parent.
    QPointer<QWidget> parent_;
};

}  // namespace quill
