#include "platform/x11/XInputInjector.h"

#include "platform/x11/EvdevScanCodes.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tw::x11 {

std::unique_ptr<XInputInjector> XInputInjector::create() {
    auto connection = XConnection::open();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!connection || !XTestQueryExtension(connection->display(), &eventBase, &errorBase, &major, &minor)) {
        return nullptr;
    }
    return std::unique_ptr<XInputInjector>(new XInputInjector(std::move(connection)));
}

XInputInjector::XInputInjector(std::unique_ptr<XConnection> connection)
    : m_connection(std::move(connection)), m_model(m_connection->display()) {}

bool XInputInjector::injectKey(unsigned virtualKey, input::ScanCode scan, bool release) {
    std::lock_guard lock(m_mutex);
    m_model.refresh();  // the layout may have changed since the last key
    const unsigned keycode = virtualKey != 0 ? m_model.keycodeOf(virtualKey, scan) : EvdevScanCodes::keycodeOf(scan);
    if (keycode == 0) {
        return false;
    }
    Display* display = m_connection->display();
    const bool sent = XTestFakeKeyEvent(display, keycode, release ? False : True, CurrentTime);
    XSync(display, False);  // done when this returns: a position read next sees the move
    return sent;
}

bool XInputInjector::injectRelativeMotion(int dx, int dy) {
    std::lock_guard lock(m_mutex);
    Display* display = m_connection->display();
    const bool sent = XTestFakeRelativeMotionEvent(display, dx, dy, CurrentTime);
    XSync(display, False);
    return sent;
}

}  // namespace tw::x11
