#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "mac/core/MacKeyEvent.h"

// The key-capture field of the hotkey, clients and key-map sheets: it shows the stroke pressed in it as
// hotkey text ("Control+Shift+F1", "Alt" for a modifier alone). Once a stroke is complete (a key with
// its modifiers), letting the keys go keeps its text; the next press starts a new one.
//
// Threads: the UI thread.
class HotkeyTextView {
  public:
    static constexpr std::uint16_t kNoKey = 255;

    // Called with the key code of every key pressed in the field (the key-map sheet's source or
    // replacement key).
    using KeyReport = std::function<void(std::uint16_t keyCode)>;
    void setKeyReport(KeyReport report) { m_report = std::move(report); }

    void setSelectable(bool selectable);
    bool selectable() const { return m_selectable; }
    // Whether the field takes the focus; taking it starts a new stroke.
    bool becomeFirstResponder();
    void resignFirstResponder() { m_editable = false; }
    bool editable() const { return m_editable; }

    void keyDown(std::uint32_t flags, std::uint16_t keyCode);
    void keyUp() { m_key = kNoKey; }
    void flagsChanged(std::uint32_t flags);
    // A translated event of any type.
    void handle(const tw::mac::MacKeyEvent& event);

    const std::wstring& text() const { return m_text; }
    void setText(std::wstring text) { m_text = std::move(text); }

  private:
    void rebuildText();

    KeyReport m_report;
    bool m_selectable = true;
    bool m_editable = false;
    std::uint32_t m_flags = 0;
    std::uint16_t m_key = kNoKey;
    bool m_complete = false;
    std::wstring m_text;
};
