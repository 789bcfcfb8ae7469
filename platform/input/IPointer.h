#pragma once

namespace tw::input {

// The pointer's acceleration as a triple of numbers that the owner saves and writes back unchanged.
// Acceleration 0 means none; the other values are the system's own and only meaningful to it.
struct PointerAcceleration {
    int threshold1 = 0;
    int threshold2 = 0;
    int acceleration = 0;
    friend bool operator==(const PointerAcceleration&, const PointerAcceleration&) = default;
};

// Where the pointer is, moving it, and its acceleration and speed. Failures return false and change
// nothing.
class IPointer {
public:
    virtual ~IPointer() = default;

    virtual bool position(int& x, int& y) = 0;
    virtual bool warp(int x, int y) = 0;
    // Where the primary monitor lies on the desktop, which may span several monitors of other sizes.
    virtual bool primaryMonitor(int& left, int& top, int& width, int& height) = 0;

    virtual bool acceleration(PointerAcceleration& value) = 0;
    virtual bool setAcceleration(const PointerAcceleration& value) = 0;
    // Speed 1 (slowest) to 20; 10 leaves motion unscaled.
    virtual bool speed(int& value) = 0;
    virtual bool setSpeed(int value) = 0;
};

}  // namespace tw::input
