#pragma once

#include "platform/input/IKeyboardModel.h"

namespace tw::input {

// Synthesised input, as if it came from the PC's keyboard and mouse.
class IInputInjector {
public:
    virtual ~IInputInjector() = default;

    // A key press or release. The virtual key names the key; with virtual key 0 the scan code does.
    // Ctrl+Break with scan code 0 is the agent's own bracket marker, which the hook recognises and
    // which reaches no application. False when no key of the keyboard fits or the system refused.
    virtual bool injectKey(unsigned virtualKey, ScanCode scan, bool release) = 0;
    // Moves the pointer by raw device units (subject to the pointer's acceleration).
    virtual bool injectRelativeMotion(int dx, int dy) = 0;
};

}  // namespace tw::input
