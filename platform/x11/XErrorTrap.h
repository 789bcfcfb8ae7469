#pragma once

typedef struct _XDisplay Display;

namespace tw::x11 {

// Catches the X errors that requests on one connection cause while the trap lives, instead of the
// default handler ending the process. One trap at a time in the process; others wait.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits until the server has answered everything sent so far; the first error code, 0 for none.
    int sync();

private:
    Display* m_display;
    int (*m_previous)(Display*, void*);
};

}  // namespace tw::x11
