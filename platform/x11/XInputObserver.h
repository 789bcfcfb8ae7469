#pragma once

#include "platform/input/IInputObserver.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XEventThread.h"
#include "platform/x11/XKeyboardModel.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace tw::x11 {

// Watches the desktop through XInput2 raw events, which every client gets whatever window has the
// focus and whichever other client holds a grab, and takes the keyboard or the pointer with an active
// grab of the master device. The X server applies the lock keys before it delivers a key, so they keep
// toggling while the keyboard is taken.
//
// Positions: without the pointer taken, a pointer query after each raw motion gives where the pointer
// is when the event is read. With the pointer taken, a position is where the pointer was when it was
// taken plus the raw, unaccelerated motion of the mouse since: the desktop's acceleration never shows,
// and a warp (the owner's parking) neither shows nor moves the position. Devices with absolute axes (tablets,
// touch screens) report where the pointer landed instead. Absolute moves injected through XTest come
// from a device with relative axes and count as relative ones.
//
// Threads: start, stop and setCapture from the owner's thread (setCapture's grabs are in force when it
// returns); the sink runs on the observer's thread, which alone reads the connection's events and uses
// the model after start.
class XInputObserver : public input::IInputObserver {
public:
    // How long setCapture waits for a grab that another client (or a passive grab of a key still held)
    // keeps from it.
    static constexpr std::chrono::milliseconds kGrabPatience{1500};

    // Null without a display or without XInput 2.2.
    static std::unique_ptr<XInputObserver> create();
    ~XInputObserver() override;

    bool start(input::IInputSink& sink) override;
    void stop() override;
    bool setCapture(bool keyboard, bool pointer, bool positions) override;
    input::IKeyboardModel& keyboardModel() override { return m_model; }

private:
    XInputObserver(std::unique_ptr<XConnection> connection, int xiOpcode, int keyboardId, int pointerId);
    void handle(union _XEvent& event);
    // Takes and releases grabs as asked; true when everything asked for is taken.
    bool applyCapture();
    bool selectRawEvents(bool on);
    // Under m_captureMutex, on the observer's thread.
    void rawMotion(int source, unsigned long time, double dx, double dy);
    void pointerMotion(int source, unsigned long time, double x, double y);
    bool hasAbsoluteAxes(int device);

    std::unique_ptr<XConnection> m_connection;
    int m_xiOpcode;
    int m_keyboardId;  // the master devices
    int m_pointerId;
    XKeyboardModel m_model;
    input::IInputSink* m_sink = nullptr;
    XEventThread m_thread;

    std::atomic<bool> m_wantKeyboard{false};
    std::atomic<bool> m_wantPointer{false};
    std::atomic<bool> m_wantPositions{false};
    std::mutex m_captureMutex;  // the grabs, taken by the owner's thread and retried by the observer's
    bool m_keyboardTaken = false;
    bool m_pointerTaken = false;

    // While the pointer is taken (under m_captureMutex): the position reported last, and the raw motion
    // whose own pointer event (same time, same device) is still to come and is not a warp.
    double m_x = 0;
    double m_y = 0;
    bool m_companionDue = false;
    unsigned long m_rawTime = 0;
    int m_rawSource = 0;
    std::map<int, bool> m_absoluteDevices;  // by device id, as found since the pointer was taken
};

}  // namespace tw::x11
