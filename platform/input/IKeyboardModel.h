#pragma once

#include <array>
#include <cstdint>

namespace tw::input {

// A key of the PC keyboard as a scan-code set 1 make code and the E0-prefix ("extended") flag.
struct ScanCode {
    std::uint8_t code = 0;
    bool extended = false;
    friend bool operator==(ScanCode, ScanCode) = default;
};

// The 256-entry keyboard state indexed by virtual key that the character translation reads.
using KeyboardState = std::array<std::uint8_t, 256>;
constexpr std::uint8_t kKeyDown = 0x80;
constexpr std::uint8_t kKeyToggled = 0x01;

// Toggle state of the lock keys, in the bit order the lock-key synchronisation keeps.
constexpr unsigned kNumLockOn = 0x1;
constexpr unsigned kCapsLockOn = 0x2;
constexpr unsigned kScrollLockOn = 0x4;

// Conversions of the virtual-key mapping query.
enum class MapType : unsigned {
    VkToVsc = 0,    // virtual key to scan code (extended keys give their code without prefix)
    VscToVk = 1,    // scan code to virtual key (left/right neutral: 0x2A and 0x36 both give Shift)
    VkToChar = 2,   // virtual key to its unshifted character; bit 31 set for a dead key
    VscToVkEx = 3,  // scan code (0xE0nn for extended) to the left/right-specific virtual key
    VkToVscEx = 4,  // virtual key to scan code, 0xE0nn for extended keys
};

// The PC keyboard as the rest of the system sees it: virtual keys, scan codes, characters of the
// current layout, and the live key and lock state. Results follow the window system's conventions:
// vkKeyScan gives the virtual key in the low byte and the shift state (1 Shift, 2 Ctrl, 4 Alt) in the
// high byte, or -1; toUnicode gives the number of characters, -1 for a dead key (which is then held
// and combined with the next translated key), 0 for none.
//
// A model is used by one thread at a time: the dead key held between toUnicode calls is its state.
class IKeyboardModel {
public:
    virtual ~IKeyboardModel() = default;

    // The virtual key of a key event with this scan code; keypad keys follow Num Lock in the state.
    virtual unsigned virtualKeyOf(ScanCode scan, const KeyboardState& state) const = 0;
    // The key that produces a virtual key; code 0 when no key does.
    virtual ScanCode scanCodeOf(unsigned virtualKey) const = 0;
    virtual unsigned mapVirtualKey(unsigned code, MapType type) const = 0;
    virtual std::int16_t vkKeyScan(char16_t ch) const = 0;

    // Translates one key press in the given state. scanCode is the set-1 code, 0x100 added for an
    // extended key; it picks the key when the virtual key is ambiguous.
    virtual int toUnicode(unsigned virtualKey, unsigned scanCode, const KeyboardState& state,
                          char16_t* buffer, int size) = 0;
    // The same with characters in the Western (1252) code page; up to two are written.
    virtual int toAscii(unsigned virtualKey, unsigned scanCode, const KeyboardState& state,
                        std::uint8_t* chars) = 0;
    // The accent of the dead key held for the next translation, 0 when none.
    virtual char32_t pendingDeadKey() const = 0;
    // Whether the layout's right Alt is AltGr, which stands for Ctrl and Alt held together.
    virtual bool rightAltIsAltGr() const = 0;

    // Live state of the keyboard: keys held now, lock toggles (kNumLockOn...), the whole array.
    virtual bool isKeyDown(unsigned virtualKey) const = 0;
    virtual unsigned lockState() const = 0;
    // The lock keys the PC keeps a state of (kNumLockOn...): pressing another one toggles nothing.
    virtual unsigned lockKeys() const { return kNumLockOn | kCapsLockOn | kScrollLockOn; }
    virtual KeyboardState keyboardState() const = 0;
};

}  // namespace tw::input
