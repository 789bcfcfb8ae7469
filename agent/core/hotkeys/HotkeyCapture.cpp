#include "agent/core/hotkeys/HotkeyCapture.h"

#include "agent/core/hotkeys/KeyStrokeCapture.h"
#include "lib/keys/ParseKey.h"

HotkeyCapture captureHotkey(tw::input::ScanCode scan, std::uint32_t modifiers,
                            const tw::input::IKeyboardModel& keyboard) {
    const KeyStrokeCapture capture = captureKeyStroke(scan, modifiers, keyboard);
    switch (capture.kind) {
        case KeyStrokeCapture::Kind::Stroke:
            return {HotkeyCapture::Kind::Text,
                    CParseKey::keyToText(capture.stroke.keyId, capture.stroke.mask)};
        case KeyStrokeCapture::Kind::FocusNext:
            return {HotkeyCapture::Kind::FocusNext, {}};
        case KeyStrokeCapture::Kind::FocusPrevious:
            return {HotkeyCapture::Kind::FocusPrevious, {}};
        case KeyStrokeCapture::Kind::Ignored:
            break;
    }
    return {};
}
