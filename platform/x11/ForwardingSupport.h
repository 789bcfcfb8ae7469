#pragma once

typedef struct _XDisplay Display;

namespace tw::x11 {

// The display offers XInput 2.2 (raw motion, grabs of the master devices); `opcode` gets its major opcode.
bool hasXInput22(Display* display, int& opcode);

// What forwarding needs of the desktop: an X server (DISPLAY) with XInput 2.2 and XTEST.
bool desktopSupportsForwarding();

}  // namespace tw::x11
