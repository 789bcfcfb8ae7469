// Whether the desktop's keyboard and pointer are free, as any other X client finds out: it grabs both on
// the root window and lets go at once. For the agent's process tests, which must see input given back.
// Prints "keyboard RESULT" and "pointer RESULT" (free, AlreadyGrabbed, GrabFrozen, ...); the exit status is
// 0 when both are free, 1 when either is not, 2 without a display.
#include <X11/Xlib.h>

#include <cstdio>

namespace {

const char* resultName(int result) {
    switch (result) {
        case GrabSuccess: return "free";
        case AlreadyGrabbed: return "AlreadyGrabbed";
        case GrabInvalidTime: return "GrabInvalidTime";
        case GrabNotViewable: return "GrabNotViewable";
        case GrabFrozen: return "GrabFrozen";
        default: return "unknown";
    }
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "grab probe: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    std::printf("keyboard %s\npointer %s\n", resultName(keyboard), resultName(pointer));
    XCloseDisplay(display);
    return keyboard == GrabSuccess && pointer == GrabSuccess ? 0 : 1;
}
