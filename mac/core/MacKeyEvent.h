#pragma once

#include <cstdint>
#include <optional>

// Key events in the form the capture field works on: the Mac keyboard's key codes (MacKeyNames.h) and
// modifier flags. A modifier key gives no key down or up, only a change of the flags.
namespace tw::mac {

inline constexpr std::uint32_t kFlagShift = 0x20000;
inline constexpr std::uint32_t kFlagControl = 0x40000;
inline constexpr std::uint32_t kFlagOption = 0x80000;
inline constexpr std::uint32_t kFlagCommand = 0x100000;
// Set with the keys of the function row, the arrows and the page keys.
inline constexpr std::uint32_t kFlagFunction = 0x800000;

struct MacKeyEvent {
    enum class Type { KeyDown, KeyUp, FlagsChanged };
    Type type;
    std::uint32_t flags;
    std::uint16_t keyCode;  // for KeyDown and KeyUp
};

// The Mac key code of a key by its kernel input code (an X keycode minus 8); none for a key the Mac
// keyboard has no code for.
std::optional<std::uint16_t> macKeyCodeOfEvdev(unsigned evdevCode);

// Turns an X client's key presses and releases into Mac key events, following which modifier keys are
// held (either side of Shift, Control, Alt and Super counts).
//
// Threads: the one that receives the key events.
class MacKeyEventTranslator {
  public:
    // None for a key without a Mac code.
    std::optional<MacKeyEvent> translate(unsigned xKeycode, bool press);
    // Forgets the held modifiers (the field lost the keyboard and saw no releases).
    void reset() { m_held = 0; }

  private:
    std::uint32_t flags() const;

    // One bit per modifier key: left and right Shift, Control, Alt, Super.
    std::uint32_t m_held = 0;
};

}  // namespace tw::mac
