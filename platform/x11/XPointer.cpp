#include "platform/x11/XPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "platform/x11/PointerPosition.h"

namespace tw::x11 {
namespace {
constexpr int kNeutralSpeed = 10;
}

std::unique_ptr<XPointer> XPointer::create() {
    auto connection = XConnection::open();
    return connection ? std::unique_ptr<XPointer>(new XPointer(std::move(connection))) : nullptr;
}

bool XPointer::position(int& x, int& y) {
    std::lock_guard lock(m_mutex);
    return queryPointerPosition(m_connection->display(), x, y);
}

bool XPointer::warp(int x, int y) {
    std::lock_guard lock(m_mutex);
    Display* display = m_connection->display();
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);  // the caller reads the position right after
    return true;
}

bool XPointer::primaryMonitor(int& left, int& top, int& width, int& height) {
    std::lock_guard lock(m_mutex);
    Display* display = m_connection->display();
    left = 0;
    top = 0;
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
        return true;
    }
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    const XRRMonitorInfo* chosen = nullptr;
    for (int i = 0; i < count; ++i) {
        if (chosen == nullptr || monitors[i].primary) {
            chosen = &monitors[i];
        }
        if (monitors[i].primary) {
            break;
        }
    }
    if (chosen != nullptr) {
        left = chosen->x;
        top = chosen->y;
        width = chosen->width;
        height = chosen->height;
    }
    if (monitors != nullptr) {
        XRRFreeMonitors(monitors);
    }
    return true;
}

bool XPointer::acceleration(input::PointerAcceleration& value) {
    std::lock_guard lock(m_mutex);
    int numerator = 0;
    int denominator = 0;
    int threshold = 0;
    XGetPointerControl(m_connection->display(), &numerator, &denominator, &threshold);
    if (denominator <= 0) {
        return false;
    }
    value = {threshold, denominator, numerator};
    return true;
}

bool XPointer::setAcceleration(const input::PointerAcceleration& value) {
    std::lock_guard lock(m_mutex);
    Display* display = m_connection->display();
    if (value.acceleration == 0) {
        XChangePointerControl(display, True, False, 1, 1, 0);
    } else {
        if (value.acceleration < 0 || value.threshold2 <= 0 || value.threshold1 < -1) {
            return false;
        }
        XChangePointerControl(display, True, True, value.acceleration, value.threshold2, value.threshold1);
    }
    XSync(display, False);
    return true;
}

bool XPointer::speed(int& value) {
    value = kNeutralSpeed;
    return true;
}

bool XPointer::setSpeed(int value) { return value == kNeutralSpeed; }

}  // namespace tw::x11
