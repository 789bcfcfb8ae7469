#include "mac/core/HotkeyTextView.h"

#include "mac/core/MacKeyNames.h"

using namespace tw::mac;

namespace {
// The flags a modifier change looks at: Shift, Control, Option, Command and the function key.
constexpr std::uint32_t kModifierMask = 0x9E0000;
}  // namespace

void HotkeyTextView::setSelectable(bool selectable) {
    m_selectable = selectable;
    if (!selectable) m_editable = false;
}

bool HotkeyTextView::becomeFirstResponder() {
    if (!m_selectable) return false;
    m_editable = true;
    m_flags = 0;
    m_key = kNoKey;
    m_complete = false;
    return true;
}

void HotkeyTextView::keyDown(std::uint32_t flags, std::uint16_t keyCode) {
    if (!(m_flags & kFlagFunction)) flags &= ~kFlagFunction;
    m_flags = flags;
    m_key = keyCode;
    rebuildText();
    if (m_report) m_report(keyCode);
}

void HotkeyTextView::flagsChanged(std::uint32_t flags) {
    const std::uint32_t held = flags & kModifierMask;
    if (m_complete && held == 0) {
        m_flags = 0;
        m_complete = false;
        return;
    }
    if (m_complete && m_flags >= held) return;
    m_flags = held;
    rebuildText();
}

void HotkeyTextView::handle(const MacKeyEvent& event) {
    switch (event.type) {
        case MacKeyEvent::Type::KeyDown:
            keyDown(event.flags, event.keyCode);
            break;
        case MacKeyEvent::Type::KeyUp:
            keyUp();
            break;
        case MacKeyEvent::Type::FlagsChanged:
            flagsChanged(event.flags);
            break;
    }
}

void HotkeyTextView::rebuildText() {
    if (!m_editable) return;
    std::wstring text;
    if (m_flags & kFlagOption) text += L"Alt+";
    if (m_flags & kFlagControl) text += L"Control+";
    if (m_flags & kFlagShift) text += L"Shift+";
    if (m_flags & kFlagCommand) text += L"Win+";
    if (m_key != kNoKey) {
        text += macKeyName(m_key);
        m_complete = true;
    } else {
        m_complete = false;
        if (!text.empty()) text.pop_back();
    }
    m_text = std::move(text);
}
