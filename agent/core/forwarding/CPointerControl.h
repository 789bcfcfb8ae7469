#pragma once

#include <atomic>
#include <cstdint>

#include "agent/core/AgentContext.h"
#include "platform/input/IPointer.h"

struct DesktopSettings;

// The PC's pointer while forwarding takes the mouse: its acceleration switched off (the user's values
// written back when forwarding ends), how many pixels one unit of the mouse moves it, the parking point in
// the middle of the primary monitor where it is kept, and the moves the hook library reports turned into
// the client's motion (the move since the last position, divided by the measured scale, then scaled by the
// dongle's sensitivity and clamped to what one motion word carries).
//
// Threads: the forwarding session's thread, but for SetSensitivity (the UI thread, one atomic word).
class CPointerControl {
  public:
    explicit CPointerControl(const AgentContext& context);

    // The configuration's Sensitivity (0 to 10, 5 unscaled).
    void SetSensitivity(std::uint32_t sensitivity);
    int ParkX() const { return m_parkX; }
    int ParkY() const { return m_parkY; }

    // The user's acceleration and speed as they are now; false when the desktop does not tell them.
    bool Read(tw::input::PointerAcceleration& acceleration, int& speed) const;
    // Forwarding takes the mouse: acceleration off (the values given are what GiveBack writes back), the
    // scale measured, the pointer parked; positions count from the parking point.
    void TakeOver(std::uint16_t dongle, const DesktopSettings& before);
    // The user's values back, when they were taken over.
    void GiveBack();

    // A position the hook library reported: the client's move since the last one, false when there is none.
    bool MotionTo(int x, int y, int& dx, int& dy);

  private:
    void calibrate();

    AgentContext m_context;
    int m_parkX = 0;
    int m_parkY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_scale = 1;
    std::atomic<int> m_sensitivityStep{0};
    bool m_takenOver = false;
    tw::input::PointerAcceleration m_savedAcceleration;
    int m_savedSpeed = 0;
    bool m_savedSpeedKnown = false;
};
