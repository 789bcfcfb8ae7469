#include "platform/x11/XScreenSaverWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace tw::x11 {

std::unique_ptr<XScreenSaverWatch> XScreenSaverWatch::create() {
    auto connection = XConnection::open();
    int eventBase = 0;
    int errorBase = 0;
    if (!connection || !XScreenSaverQueryExtension(connection->display(), &eventBase, &errorBase)) {
        return nullptr;
    }
    return std::unique_ptr<XScreenSaverWatch>(new XScreenSaverWatch(std::move(connection), eventBase));
}

XScreenSaverWatch::XScreenSaverWatch(std::unique_ptr<XConnection> connection, int eventBase)
    : m_connection(std::move(connection)), m_eventBase(eventBase) {}

XScreenSaverWatch::~XScreenSaverWatch() { stop(); }

void XScreenSaverWatch::selectNotices(bool on) {
    Display* display = m_connection->display();
    XScreenSaverSelectInput(display, DefaultRootWindow(display), on ? ScreenSaverNotifyMask : 0);
    XSync(display, False);  // watching when start returns
}

bool XScreenSaverWatch::start(std::function<void()> onStart) {
    if (m_thread.isRunning()) {
        return false;
    }
    selectNotices(true);
    const int notify = m_eventBase + ScreenSaverNotify;
    const bool started = m_thread.start(
        m_connection->display(),
        [notify, onStart = std::move(onStart)](XEvent& event) {
            const auto& notice = reinterpret_cast<const XScreenSaverNotifyEvent&>(event);
            if (event.type == notify && notice.state == ScreenSaverOn) {
                onStart();
            }
        },
        [] {});
    if (!started) {
        selectNotices(false);
    }
    return started;
}

void XScreenSaverWatch::stop() {
    if (m_thread.isRunning()) {
        m_thread.stop();
        selectNotices(false);
    }
}

}  // namespace tw::x11
