#include "agent/core/hotkeys/KeyStrokeCapture.h"

#include "lib/keys/ParseKey.h"
#include "platform/input/VirtualKeys.h"

namespace vk = tw::input::vk;

namespace {

bool isModifier(unsigned virtualKey) {
    const unsigned neutral = vk::neutralOf(virtualKey);
    return neutral == vk::Shift || neutral == vk::Control || neutral == vk::Menu || virtualKey == vk::LWin ||
           virtualKey == vk::RWin;
}

std::uint32_t heldModifiers(const tw::input::IKeyboardModel& keyboard) {
    std::uint32_t mask = 0;
    if (keyboard.isKeyDown(vk::Menu)) mask |= CParseKey::kAlt;
    if (keyboard.isKeyDown(vk::Control)) mask |= CParseKey::kControl;
    if (keyboard.isKeyDown(vk::Shift)) mask |= CParseKey::kShift;
    if (keyboard.isKeyDown(vk::LWin) || keyboard.isKeyDown(vk::RWin)) mask |= CParseKey::kWin;
    return mask;
}

}  // namespace

KeyStrokeCapture captureKeyStroke(tw::input::ScanCode scan, const tw::input::IKeyboardModel& keyboard) {
    using Kind = KeyStrokeCapture::Kind;
    const unsigned virtualKey = keyboard.virtualKeyOf(scan, keyboard.keyboardState());
    const std::uint32_t mask = heldModifiers(keyboard);
    if (virtualKey == vk::Tab && (mask & ~CParseKey::kShift) == 0) {
        return {mask ? Kind::FocusPrevious : Kind::FocusNext, {}};
    }
    if (isModifier(virtualKey)) return {Kind::Stroke, {virtualKey, 0, mask}};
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
