#pragma once

#include "platform/input/IInputObserver.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XEventThread.h"
#include "platform/x11/XKeyboardModel.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace tw::x11 {

// Watches the desktop through XInput2 raw events, which every client gets whatever window has the
// focus and whichever other client holds a grab, and takes the keyboard or the pointer with an active
// grab of the master device. The X server applies the lock keys before it delivers a key, so they keep
// toggling while the keyboard is taken. Positions come from the grab's motion events, or (positions
// without the pointer taken) from a pointer query after each raw motion, which gives where the pointer
// is when the event is read.
//
// Threads: start, stop and setCapture from the owner's thread (setCapture's grabs are in force when it
// returns); the sink runs on the observer's thread, which alone reads the connection's events and uses
// the model after start.
class XInputObserver : public input::IInputObserver {
public:
    // Null without a display or without XInput 2.2.
    static std::unique_ptr<XInputObserver> create();
    ~XInputObserver() override;

    bool start(input::IInputSink& sink) override;
    void stop() override;
    void setCapture(bool keyboard, bool pointer, bool positions) override;
    input::IKeyboardModel& keyboardModel() override { return m_model; }

private:
    XInputObserver(std::unique_ptr<XConnection> connection, int xiOpcode, int keyboardId, int pointerId);
    void handle(union _XEvent& event);
    void applyCapture();
    bool selectRawEvents(bool on);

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
};

}  // namespace tw::x11
