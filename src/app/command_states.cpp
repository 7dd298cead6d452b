/*
 * Holds the command conditions and a shared list of listeners; each setter that changes a value
 * notifies every listener. A Subscription holds only a weak pointer to the list, so cancelling
 * after the states are gone does nothing. Otherwise cancelling erases the entries with its id.
 */
#include "app/command_states.h"

namespace quill {

CommandStates::Subscription::~Subscription() {
    Cancel();
}

CommandStates::Subscription& CommandStates::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Cancel first, so the listener this subscription held stops before it takes over the
        // other's entry.
        Cancel();
        listeners_ = std::move(other.listeners_);
        id_ = other.id_;
    }
    return *this;
}

void CommandStates::Subscription::Cancel() {
    if (const std::shared_ptr<Listeners> listeners = listeners_.lock()) {
        std::erase_if(*listeners, [this](const auto& entry) { return entry.first == id_; });
    }
    listeners_.reset();
}

CommandStates::CommandStates(SessionCapabilities session)
    : conditions_{.session = session}, listeners_(std::make_shared<Subscription::Listeners>()) {}

void CommandStates::SetClipboardHasImage(bool hasImage) {
    Set(&CommandConditions::clipboardHasImage, hasImage);
}

void CommandStates::SetHotkeyArming(bool arming) {
    Set(&CommandConditions::hotkeyArming, arming);
}

void CommandStates::SetPreviewHasImage(bool hasImage) {
    Set(&CommandConditions::previewHasImage, hasImage);
}

CommandStates::Subscription CommandStates::OnChanged(std::function<void()> changed) {
    // Ids start at 1 and only grow, so erasing by id never removes another subscriber's listener.
    listeners_->emplace_back(++lastId_, std::move(changed));
    return {listeners_, lastId_};
}

void CommandStates::Set(bool CommandConditions::*field, bool value) {
    if (conditions_.*field == value) {
        return;
    }
    conditions_.*field = value;
    // A copy: a listener may subscribe or leave meanwhile.
    const Subscription::Listeners listeners = *listeners_;
    for (const auto& [id, changed] : listeners) {
        changed();
    }
}

}  // namespace quill
