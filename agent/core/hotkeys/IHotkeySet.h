#pragma once

#include <cstdint>
#include <optional>

#include "agent/core/hotkeys/DevHotkey.h"

// The system hotkeys of the dongles and their clients, as the hook manager asks for them to be made again
// after the client list changed and for the target set of a dongle it makes current, and as the main
// window drops them when it closes the dongles.
//
// Threads: RegisterAll and UnregisterAll on the UI thread; TargetSetOf from any thread.
class IHotkeySet {
  public:
    virtual ~IHotkeySet() = default;
    virtual void RegisterAll() = 0;
    virtual void UnregisterAll() = 0;
    // The dongle-hotkey record of the dongle's own hotkey text, or, when that text selects nothing, the
    // dongle alone; none while no dongle hotkey is known at all.
    virtual std::optional<DevHotkey> TargetSetOf(std::uint16_t dongle) const = 0;
};
