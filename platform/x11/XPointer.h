#pragma once

#include "platform/input/IPointer.h"
#include "platform/x11/XConnection.h"

#include <memory>
#include <mutex>

namespace tw::x11 {

// The core pointer of the X server. The acceleration triple carries the server's threshold, denominator
// and numerator (threshold1, threshold2, acceleration), so that a saved triple restores them exactly;
// acceleration 0 switches acceleration off (ratio 1/1). The server has no pointer speed of its own: it
// reads as the neutral 10, and only 10 can be set. The primary monitor is RandR's (the whole screen on a
// server without monitors). Safe from any thread.
class XPointer : public input::IPointer {
public:
    static std::unique_ptr<XPointer> create();

    bool position(int& x, int& y) override;
    bool warp(int x, int y) override;
    bool primaryMonitor(int& left, int& top, int& width, int& height) override;
    bool acceleration(input::PointerAcceleration& value) override;
    bool setAcceleration(const input::PointerAcceleration& value) override;
    bool speed(int& value) override;
    bool setSpeed(int value) override;

private:
    explicit XPointer(std::unique_ptr<XConnection> connection) : m_connection(std::move(connection)) {}

    std::mutex m_mutex;
    std::unique_ptr<XConnection> m_connection;
};

}  // namespace tw::x11
