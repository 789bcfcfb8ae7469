#pragma once

#include <X11/Xlib.h>

namespace tw::x11 {

// Where the pointer is on the default screen's root window; false when the pointer is on another screen.
bool queryPointerPosition(Display* display, int& x, int& y);

}  // namespace tw::x11
