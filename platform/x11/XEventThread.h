#pragma once

#include <functional>
#include <thread>

typedef struct _XDisplay Display;
union _XEvent;

namespace tw::x11 {

// A thread that waits on one connection and hands each of its events to a handler, until stopped.
// Between events it runs the idle work (for example grabs another thread asked for); wake() makes it
// run that work at once.
class XEventThread {
public:
    using Handler = std::function<void(_XEvent&)>;
    using Work = std::function<void()>;

    XEventThread() = default;
    ~XEventThread();
    XEventThread(const XEventThread&) = delete;
    XEventThread& operator=(const XEventThread&) = delete;

    // False when the thread could not be set up.
    bool start(Display* display, Handler handler, Work idleWork);
    void wake();
    // Joins the thread; not from the thread itself.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

private:
    void run(Display* display, const Handler& handler, const Work& idleWork);

    std::thread m_thread;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
};

}  // namespace tw::x11
