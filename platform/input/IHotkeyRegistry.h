#pragma once

#include "platform/msg/Message.h"

#include <cstdint>

namespace tw::input {

// The message a registered hotkey posts: wParam the hotkey's identifier, lParam the modifier bits in
// the low word and the virtual key in the high word.
inline constexpr std::uint32_t WM_HOTKEY = 0x0312;

// Hotkey modifier bits.
inline constexpr unsigned kModAlt = 0x1;
inline constexpr unsigned kModControl = 0x2;
inline constexpr unsigned kModShift = 0x4;
inline constexpr unsigned kModWin = 0x8;

// System-wide hotkeys: a modifier combination and a virtual key that, pressed anywhere on the desktop,
// post WM_HOTKEY to a queue whatever the state of Num Lock and Caps Lock.
class IHotkeyRegistry {
public:
    virtual ~IHotkeyRegistry() = default;

    // False when the identifier is in use for that queue, the key has no key on this keyboard, or the
    // system refused (another program holds the combination); nothing is then registered.
    virtual bool registerHotkey(msg::QueueId queue, int id, unsigned modifiers, unsigned virtualKey) = 0;
    virtual bool unregisterHotkey(msg::QueueId queue, int id) = 0;
};

}  // namespace tw::input
