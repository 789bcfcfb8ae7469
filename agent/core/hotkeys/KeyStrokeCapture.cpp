#include "agent/core/hotkeys/KeyStrokeCapture.h"

#include "lib/keys/ParseKey.h"
#include "platform/input/VirtualKeys.h"

namespace vk = tw::input::vk;

namespace {

constexpr std::uint32_t kCapturedModifiers =
    CParseKey::kAlt | CParseKey::kControl | CParseKey::kShift | CParseKey::kWin;

// The mask bit a modifier key stands for, 0 for other keys.
std::uint32_t modifierOf(unsigned virtualKey) {
    switch (vk::neutralOf(virtualKey)) {
        case vk::Shift:
            return CParseKey::kShift;
        case vk::Control:
            return CParseKey::kControl;
        case vk::Menu:
            return CParseKey::kAlt;
        default:
            return virtualKey == vk::LWin || virtualKey == vk::RWin ? CParseKey::kWin : 0;
    }
}

}  // namespace

KeyStrokeCapture captureKeyStroke(tw::input::ScanCode scan, std::uint32_t modifiers,
                                  const tw::input::IKeyboardModel& keyboard) {
    using Kind = KeyStrokeCapture::Kind;
    const unsigned virtualKey = keyboard.virtualKeyOf(scan, keyboard.keyboardState());
    // The state a press carries is the one before it: a modifier key counts itself in.
    const std::uint32_t modifier = modifierOf(virtualKey);
    const std::uint32_t mask = (modifiers & kCapturedModifiers) | modifier;
    if (virtualKey == vk::Tab && (mask & ~CParseKey::kShift) == 0) {
        return {mask ? Kind::FocusPrevious : Kind::FocusNext, {}};
    }
    if (modifier != 0) return {Kind::Stroke, {virtualKey, 0, mask}};
    std::uint16_t keyId = CParseKey::keyIdFromVirtualKey(virtualKey, scan.extended);
    // Letters, digits and punctuation have no key name: they are named by the character they type.
    if (keyId == 0) {
        const std::uint32_t lParam =
            static_cast<std::uint32_t>(scan.code) << 16 | (scan.extended ? 1u << 24 : 0);
        // The translation may hold a dead key for the next one; only the UI thread translates while a
        // capture field has the keyboard.
        keyId = CParseKey::vkToChar(virtualKey, lParam, const_cast<tw::input::IKeyboardModel&>(keyboard));
    }
    if (keyId == 0) return {};
    return {Kind::Stroke, {virtualKey, keyId, mask}};
}
