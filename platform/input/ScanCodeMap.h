#pragma once

#include "platform/input/IKeyboardModel.h"

namespace tw::input {

// The fixed relation between PC keys (set-1 scan codes) and virtual keys that every layout shares for
// its non-character keys, and that the US layout uses for all of them.
class ScanCodeMap {
public:
    // 0 when the key has no virtual key. Keypad keys give the digit keys while Num Lock is on.
    static unsigned virtualKeyOf(ScanCode scan, bool numLock);
    // The first key that gives the virtual key (keypad digits and neutral Shift/Ctrl/Alt included).
    static ScanCode scanCodeOf(unsigned virtualKey);
};

}  // namespace tw::input
