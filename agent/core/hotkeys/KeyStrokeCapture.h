#pragma once

#include <cstdint>

#include "platform/input/IKeyboardModel.h"

// A key stroke as the key-map editor records it: the virtual key, its key ID (the system's own key name)
// and the modifiers held with it (CParseKey's mask bits Alt, Control, Shift, Win).
struct KeyStroke {
    unsigned virtualKey = 0;
    std::uint16_t keyId = 0;
    std::uint32_t mask = 0;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// What a key pressed in a capture field means: a stroke, a move of the focus (Tab and Shift+Tab without
// other modifiers), or nothing (a key the key names have no word for). A modifier pressed alone is a
// stroke with key ID 0.
struct KeyStrokeCapture {
    enum class Kind { Ignored, Stroke, FocusNext, FocusPrevious };
    Kind kind = Kind::Ignored;
    KeyStroke stroke;
};

// `scan` is the key of the event and `modifiers` (CParseKey's mask bits) those the window system gave
// with it, as they were when the key went down: by the time the event is handled they may be up, so the
// keyboard model's live state would not do. The model gives the key's character.
// Threads: the UI thread's, which alone translates while a capture field has the keyboard.
KeyStrokeCapture captureKeyStroke(tw::input::ScanCode scan, std::uint32_t modifiers,
                                  const tw::input::IKeyboardModel& keyboard);
