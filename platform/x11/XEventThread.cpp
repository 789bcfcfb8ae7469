#include "platform/x11/XEventThread.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <pthread.h>
#include <poll.h>
#include <unistd.h>

namespace tw::x11 {

XEventThread::~XEventThread() { stop(); }

bool XEventThread::start(Display* display, Handler handler, Work idleWork) {
    int fds[2];
    if (m_thread.joinable() || pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    m_thread = std::thread([this, display, handler = std::move(handler), idleWork = std::move(idleWork)] {
        pthread_setname_np(pthread_self(), "tw-x-events");
        run(display, handler, idleWork);
    });
    return true;
}

void XEventThread::wake() {
    if (m_wakeWrite >= 0) {
        const char byte = 'w';
        [[maybe_unused]] const ssize_t ignored = write(m_wakeWrite, &byte, 1);  // a full pipe is awake already
    }
}

void XEventThread::stop() {
    if (!m_thread.joinable()) {
        return;
    }
    const char byte = 'q';
    while (write(m_wakeWrite, &byte, 1) < 0) {
    }
    m_thread.join();
    close(m_wakeRead);
    close(m_wakeWrite);
    m_wakeRead = m_wakeWrite = -1;
}

void XEventThread::run(Display* display, const Handler& handler, const Work& idleWork) {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
    for (;;) {
        idleWork();
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handler(event);
        }
        if (poll(fds, 2, -1) < 0) {
            continue;  // interrupted
        }
        if (fds[1].revents & POLLIN) {
            char bytes[64];
            const ssize_t n = read(m_wakeRead, bytes, sizeof bytes);
            for (ssize_t i = 0; i < n; ++i) {
                if (bytes[i] == 'q') {
                    return;
                }
            }
        }
    }
}

}  // namespace tw::x11
