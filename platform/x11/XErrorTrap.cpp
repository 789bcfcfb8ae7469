#include "platform/x11/XErrorTrap.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <mutex>

namespace tw::x11 {
namespace {

std::mutex g_trapMutex;
Display* g_trapped = nullptr;
int g_firstError = 0;

int recordError(Display* display, XErrorEvent* error) {
    if (display == g_trapped) {
        if (g_firstError == 0) {
            g_firstError = error->error_code;
        }
    } else {
        std::fprintf(stderr, "X error %d (request %d) ignored\n", error->error_code, error->request_code);
    }
    return 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : m_display(display) {
    g_trapMutex.lock();
    XSync(display, False);
    g_trapped = display;
    g_firstError = 0;
    m_previous = reinterpret_cast<int (*)(Display*, void*)>(XSetErrorHandler(recordError));
}

XErrorTrap::~XErrorTrap() {
    XSync(m_display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
    g_trapped = nullptr;
    g_trapMutex.unlock();
}

int XErrorTrap::sync() {
    XSync(m_display, False);
    return g_firstError;
}

}  // namespace tw::x11
