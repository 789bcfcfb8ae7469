#pragma once

#include <cstdint>
#include <string>

#include "platform/input/IKeyboardModel.h"

// A hotkey capture field takes every key pressed in it and shows the combination as hotkey text:
// the modifiers held (Alt, Control, Shift, Win) and the key, "Control+F2"; a modifier alone gives the
// modifier part only, "Control+Shift". Tab and Shift+Tab without other modifiers still move the focus.
// Keys the hotkey names have no word for are ignored.
//
// Threads: the UI thread's; the keyboard model gives the key's character.
struct HotkeyCapture {
    enum class Kind { Ignored, Text, FocusNext, FocusPrevious };
    Kind kind = Kind::Ignored;
    std::wstring text;  // for Kind::Text
};

// What a key pressed in a capture field does. `scan` is the key of the event, `modifiers` those the
// event carries (as for captureKeyStroke).
HotkeyCapture captureHotkey(tw::input::ScanCode scan, std::uint32_t modifiers,
                            const tw::input::IKeyboardModel& keyboard);
