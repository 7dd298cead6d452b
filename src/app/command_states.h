#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/commands.h"

namespace quill {

// The conditions the commands' availability depends on, and one notification when any of
// them changes: the tool buttons and tray entries follow it.
class CommandStates {
public:
    // Ends its listener's notifications when it goes (also after the states went).
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription();
        Subscription(Subscription&& other) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

    private:
        friend class CommandStates;
        using Listeners = std::vector<std::pair<int, std::function<void()>>>;
        Subscription(std::weak_ptr<Listeners> listeners, int id)
            : listeners_(std::move(listeners)), id_(id) {}
        void Cancel();

        std::weak_ptr<Listeners> listeners_;
        int id_ = 0;
    };

    explicit CommandStates(SessionCapabilities session);

    Availability Of(CommandId id) const { return AvailabilityOf(id, conditions_); }
    const CommandConditions& Conditions() const { return conditions_; }

    // Each tells the listeners when the value changes.
    void SetClipboardHasImage(bool hasImage);
    void SetHotkeyArming(bool arming);
    void SetPreviewHasImage(bool hasImage);

    // `changed` runs after every change, until the subscription goes.
    [[nodiscard]] Subscription OnChanged(std::function<void()> changed);

private:
    void Set(bool CommandConditions::*field, bool value);

    CommandConditions conditions_;
    std::shared_ptr<Subscription::Listeners> listeners_;
    int lastId_ = 0;
};

}  // namespace quill
