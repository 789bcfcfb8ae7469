#include "hook/KeyboardProcedure.h"

#include "hook/HookMessages.h"
#include "platform/input/VirtualKeys.h"

namespace tw::hook {
namespace {

namespace vk = input::vk;
using input::kKeyDown;

constexpr unsigned kCtrlKeys[] = {vk::Control, vk::LControl, vk::RControl};
constexpr unsigned kAltKeys[] = {vk::Menu, vk::LMenu, vk::RMenu};

bool anyHeld(const input::KeyboardState& state, const unsigned (&keys)[3]) {
    return (state[keys[0]] | state[keys[1]] | state[keys[2]]) & kKeyDown;
}

void mark(input::KeyboardState& state, const unsigned (&keys)[3], bool down) {
    for (unsigned k : keys) {
        state[k] = static_cast<std::uint8_t>(down ? (state[k] | kKeyDown) : (state[k] & ~kKeyDown));
    }
}

unsigned scanCodeOf(std::uint32_t lParam) { return ((lParam >> 16) & 0xFF) | ((lParam & kKeyExtended) ? 0x100 : 0); }

bool isKeypadDigit(std::uint32_t lParam) {
    const unsigned scan = (lParam >> 16) & 0xFF;
    return !(lParam & kKeyExtended) && scan >= 0x47 && scan <= 0x52 && scan != 0x4A && scan != 0x4E;
}

}  // namespace

KeyboardProcedure::KeyboardProcedure(HookSection& section, msg::MessageRuntime& runtime)
    : m_section(section), m_runtime(runtime) {}

void KeyboardProcedure::reset(const input::KeyboardState& held) {
    for (std::size_t k = 0; k < m_held.size(); ++k) {
        m_held[k] = held[k] & kKeyDown;
    }
    m_deadVirtualKey = 0;
    m_deadLParam = 0;
}

bool KeyboardProcedure::onKey(input::IKeyboardModel& model, unsigned virtualKey, input::ScanCode scan, bool release) {
    // Alt is down for the event when it is held after it: an Alt press sets it, an Alt release clears it
    // unless the other Alt is still held.
    const bool altKey = vk::neutralOf(virtualKey) == vk::Menu;
    const bool altHeld = altKey ? (!release || (m_held[virtualKey ^ 1u] & kKeyDown)) : anyHeld(m_held, kAltKeys);
    const std::uint32_t lParam = 1u | (std::uint32_t{scan.code} << 16) | (scan.extended ? kKeyExtended : 0) |
                                 (altHeld ? kKeyAltDown : 0) | (release ? kKeyReleased : 0);
    const bool swallow = run(model, virtualKey, lParam);
    // The key state the procedure reads is that of before the event, as for the asynchronous state.
    for (unsigned k : {virtualKey & 0xFF, vk::neutralOf(virtualKey)}) {
        m_held[k] = static_cast<std::uint8_t>(release ? (m_held[k] & ~kKeyDown) : (m_held[k] | kKeyDown));
    }
    if (release && vk::neutralOf(virtualKey) != 0) {  // the neutral key stays down while its twin is
        const unsigned twin = virtualKey ^ 1u;
        if (m_held[twin] & kKeyDown) {
            m_held[vk::neutralOf(virtualKey)] |= kKeyDown;
        }
    }
    m_held[0] = 0;
    return swallow;
}

input::KeyboardState KeyboardProcedure::snapshot(const input::IKeyboardModel& model, bool& ctrlAndAlt,
                                                 bool& alt) const {
    input::KeyboardState state = m_held;
    if ((state[vk::RMenu] & kKeyDown) && model.rightAltIsAltGr()) {
        state[vk::Control] |= kKeyDown;  // what AltGr stands for
        state[vk::LControl] |= kKeyDown;
    }
    if (model.lockState() & input::kCapsLockOn) {
        state[vk::Capital] |= input::kKeyToggled;
    }
    const bool ctrl = anyHeld(state, kCtrlKeys);
    alt = anyHeld(state, kAltKeys);
    ctrlAndAlt = ctrl && alt;
    if (ctrlAndAlt) {
        mark(state, kCtrlKeys, true);
        mark(state, kAltKeys, true);
    } else {
        mark(state, kCtrlKeys, false);
    }
    return state;
}

void KeyboardProcedure::replayDeadKey(input::IKeyboardModel& model) {
    if (m_deadVirtualKey != 0 && model.pendingDeadKey() == 0) {
        std::uint8_t ignored[2];
        model.toAscii(m_deadVirtualKey, scanCodeOf(m_deadLParam), m_deadState, ignored);
    }
}

KeyboardProcedure::Translation KeyboardProcedure::translate(input::IKeyboardModel& model, unsigned virtualKey,
                                                            std::uint32_t lParam, const input::KeyboardState& state,
                                                            bool ctrlAndAlt) {
    Translation result;
    replayDeadKey(model);
    result.count = model.toAscii(virtualKey, scanCodeOf(lParam), state, result.chars);
    if (result.count == 0 && ctrlAndAlt) {
        replayDeadKey(model);
        input::KeyboardState plain = state;
        mark(plain, kCtrlKeys, false);
        mark(plain, kAltKeys, false);
        result.count = model.toAscii(virtualKey, scanCodeOf(lParam), plain, result.chars);
        result.ctrlAltIgnored = true;
    }
    return result;
}

void KeyboardProcedure::post(unsigned virtualKey, std::uint8_t ch, bool ctrlAltIgnored, std::uint32_t lParam) {
    const std::uintptr_t wParam = (virtualKey & 0xFF) | (std::uintptr_t{ch} << 8) | (ctrlAltIgnored ? kKeyCtrlAltIgnored : 0);
    m_runtime.post(m_section.ownerThread.load(), WM_HOOK_KEY, wParam, static_cast<std::intptr_t>(lParam));
}

bool KeyboardProcedure::run(input::IKeyboardModel& model, unsigned virtualKey, std::uint32_t lParam) {
    const bool release = lParam & kKeyReleased;
    if (virtualKey == vk::Cancel && ((lParam >> 16) & 0xFF) == 0) {  // the agent's own bracket marker
        m_section.controlBracket = !release;
        return true;
    }
    if (m_section.controlBracket) {
        return false;  // the agent's own injected keys: neither captured nor reported
    }
    if (virtualKey == vk::RShift) {
        lParam &= ~kKeyExtended;
    }
    const bool capture = m_section.mode & kModeKeyboardCapture;
    bool ctrlAndAlt = false;
    bool alt = false;
    const input::KeyboardState state = snapshot(model, ctrlAndAlt, alt);
    if (!capture && alt && isKeypadDigit(lParam)) {
        return false;  // local Alt+number entry
    }

    // A release is reported without translating it again: translating it would take the pending dead
    // key for itself, and the press already carried the character.
    Translation t;
    if (!release) {
        t = translate(model, virtualKey, lParam, state, ctrlAndAlt);
    }
    bool report = true;
    if (t.count < 0) {
        m_deadVirtualKey = virtualKey;
        m_deadLParam = lParam;
        m_deadState = state;
        report = false;
    } else if (t.count == 2) {
        post(m_deadVirtualKey, t.chars[0], false, m_deadLParam & ~kKeyReleased);
        post(m_deadVirtualKey, t.chars[0], false, m_deadLParam | kKeyReleased);
        t.chars[0] = t.chars[1];
        m_deadVirtualKey = 0;
    } else if (t.count == 1) {
        m_deadVirtualKey = 0;
    }
    replayDeadKey(model);
    if (report) {
        post(virtualKey, t.count > 0 ? t.chars[0] : 0, t.ctrlAltIgnored, lParam);
    }

    if (!capture) {
        return false;
    }
    switch (virtualKey) {
    case vk::Capital:
    case vk::NumLock:
    case vk::Scroll:
    case vk::Kana:  // passed on with low-level observation, which is the only kind here
        return false;
    default:
        return true;
    }
}

}  // namespace tw::hook
