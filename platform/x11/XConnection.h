#pragma once

#include <memory>

typedef struct _XDisplay Display;

namespace tw::x11 {

// One connection to the X server named by DISPLAY. Each adapter that reads events owns its own, so that
// no two threads take events from one queue.
class XConnection {
public:
    // Null when no display can be opened.
    static std::unique_ptr<XConnection> open();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* display() const { return m_display; }

private:
    explicit XConnection(Display* display) : m_display(display) {}

    Display* m_display;
};

}  // namespace tw::x11
