#include "platform/x11/PointerPosition.h"

namespace tw::x11 {

bool queryPointerPosition(Display* display, int& x, int& y) {
    Window root = 0;
    Window child = 0;
    int winX = 0;
    int winY = 0;
    unsigned mask = 0;
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &winX, &winY, &mask);
}

}  // namespace tw::x11
