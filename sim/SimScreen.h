#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sim/ClientLayout.h"

struct xkb_state;
struct xkb_compose_state;
struct _HangulInputContext;

namespace tw::sim {

// What a virtual client shows of the keys it received: the text its keyboard layout, its compose table
// (for dead keys) and, on a Korean client, its 2-set Hangul input method make of them. The keymaps are
// the system's XKB data, so the text is what a real client of that layout would show.
//
// The Windows-style layouts take Ctrl+Alt as AltGr; a key held with Ctrl, Alt or GUI otherwise types
// nothing (a shortcut). Enter types a line break, Backspace erases; the Korean client starts in English
// and LANG1 (the Hangul/English key) switches its input method.
// Thread contract: none of its own; the client calls it under the dongle's lock.
class SimScreen {
public:
    explicit SimScreen(ClientLayout layout);
    ~SimScreen();
    SimScreen(const SimScreen&) = delete;
    SimScreen& operator=(const SimScreen&) = delete;

    ClientLayout layout() const { return m_layout; }
    // Another layout takes effect from the next key; the text stays.
    void setLayout(ClientLayout layout);

    // A key pressed with the HID modifier byte held and the client's lock lamps.
    void keyDown(std::uint8_t usage, std::uint8_t modifiers, std::uint8_t lamps);

    // The text on the screen in UTF-8, with what the Korean input method is still composing.
    std::string text() const;
    void clear();

    // The screen keeps the last characters only; a long-running daemon must not grow without end.
    static constexpr std::size_t kTextLimit = 1'000'000;

private:
    // False when the system's keyboard data is missing: the screen then stays empty.
    bool ready();
    void release();
    void type(const std::wstring& characters);
    void typeSym(std::uint32_t sym);
    void flushHangul();

    ClientLayout m_layout;
    std::wstring m_text;
    xkb_state* m_state = nullptr;
    xkb_compose_state* m_compose = nullptr;
    _HangulInputContext* m_hangul = nullptr;
    bool m_hangulMode = false;
};

}  // namespace tw::sim
