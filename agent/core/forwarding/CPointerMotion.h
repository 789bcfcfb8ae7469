#pragma once

#include <atomic>
#include <cstdint>

// What the hook library's positions become on the client while forwarding takes the mouse: the move since
// the last position, divided by the scale measured when forwarding began, then scaled by the dongle's
// sensitivity and clamped to what one motion word carries. The division is on the positions, not on each
// move, so no remainder of a move is lost.
//
// Threads: Begin and MotionTo on the hook thread; SetSensitivity from any thread (one atomic word).
class CPointerMotion {
  public:
    // The configuration's Sensitivity (0 to 10, 5 unscaled).
    void SetSensitivity(std::uint32_t sensitivity);
    // Positions count from this point from now on.
    void Begin(int x, int y, int scale);
    // The client's move to the position; false when there is none.
    bool MotionTo(int x, int y, int& dx, int& dy);

  private:
    int m_lastX = 0;
    int m_lastY = 0;
    int m_scale = 1;
    std::atomic<int> m_sensitivityStep{0};
};
