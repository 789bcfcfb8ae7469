#pragma once

#include "platform/input/IKeyboardModel.h"

namespace tw::input {

// Mouse buttons as the pointer reports them.
enum class MouseButton { Left, Middle, Right, X1, X2 };

// Receives every keyboard and pointer event of the desktop, on the observer's own thread.
class IInputSink {
public:
    virtual ~IInputSink() = default;

    virtual void onKey(unsigned virtualKey, ScanCode scan, bool release) = 0;
    // A position on the desktop, only while positions are asked for (see IInputObserver::setCapture).
    // While the pointer is taken, the position follows what the mouse moved from where the pointer was
    // last put, whatever acceleration makes of it on the desktop.
    virtual void onPointerMove(int x, int y) = 0;
    virtual void onButton(MouseButton button, bool release) = 0;
    // One notch is 120; positive turns away from the user.
    virtual void onWheel(int delta) = 0;
};

// Watches the desktop's input without taking it, and takes (swallows) the keyboard or the pointer on
// request. The lock keys keep toggling the PC's lock state while the keyboard is taken.
class IInputObserver {
public:
    virtual ~IInputObserver() = default;

    // Starts delivering events to the sink on the observer's thread; false when input cannot be observed.
    virtual bool start(IInputSink& sink) = 0;
    // Stops delivery, releases what was taken and joins the thread. Not from the sink.
    virtual void stop() = 0;
    // What the observer takes from the desktop, and whether pointer positions are reported. What is
    // asked to be taken is reported only once it is taken. False when the desktop did not give it within
    // a short time: then nothing is taken and input stays with the desktop.
    virtual bool setCapture(bool keyboard, bool pointer, bool positions) = 0;
    // The model the observer's events are read with; for the sink's use on the observer's thread.
    virtual IKeyboardModel& keyboardModel() = 0;
};

}  // namespace tw::input
