#include "platform/x11/ForwardingSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include "platform/x11/XConnection.h"

namespace tw::x11 {

bool hasXInput22(Display* display, int& opcode) {
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    return XQueryExtension(display, "XInputExtension", &opcode, &event, &error) &&
           XIQueryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2));
}

bool desktopSupportsForwarding() {
    const std::unique_ptr<XConnection> connection = XConnection::open();
    if (!connection) return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return hasXInput22(connection->display(), opcode) &&
           XTestQueryExtension(connection->display(), &event, &error, &major, &minor);
}

}  // namespace tw::x11
