#pragma once

#include "platform/input/IKeyboardModel.h"

namespace tw::x11 {

// X servers number keys as the kernel's input codes plus 8; the kernel's codes follow the PC's
// scan-code set 1 for the main block and name the rest by their own numbers. This is that relation.
class EvdevScanCodes {
public:
    // Code 0 when the key has no set-1 scan code.
    static input::ScanCode scanCodeOf(unsigned xKeycode);
    // 0 when no key has the scan code.
    static unsigned keycodeOf(input::ScanCode scan);
};

}  // namespace tw::x11
