#include "platform/x11/XConnection.h"

#include <X11/Xlib.h>

#include <mutex>

namespace tw::x11 {

std::unique_ptr<XConnection> XConnection::open() {
    static std::once_flag threads;
    std::call_once(threads, [] { XInitThreads(); });  // adapters run on several threads
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<XConnection>(new XConnection(display));
}

XConnection::~XConnection() { XCloseDisplay(m_display); }

}  // namespace tw::x11
