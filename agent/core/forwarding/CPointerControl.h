#pragma once

#include <cstdint>

#include "agent/core/AgentContext.h"
#include "platform/input/IPointer.h"

struct DesktopSettings;

// The PC's pointer while forwarding takes the mouse: its acceleration switched off (the user's values
// written back when forwarding ends), how many pixels one unit of the mouse moves it, and the parking
// point in the middle of the primary monitor where it is kept.
//
// Threads: the forwarding session's thread.
class CPointerControl {
  public:
    explicit CPointerControl(const AgentContext& context);

    int ParkX() const { return m_parkX; }
    int ParkY() const { return m_parkY; }

    // The user's acceleration and speed as they are now; false when the desktop does not tell them.
    bool Read(tw::input::PointerAcceleration& acceleration, int& speed) const;
    // Forwarding takes the mouse: acceleration off (the values given are what GiveBack writes back), the
    // scale measured, the pointer parked.
    void TakeOver(std::uint16_t dongle, const DesktopSettings& before);
    // Pixels one unit of the mouse moves the pointer, as measured by the last TakeOver.
    int Scale() const { return m_scale; }
    // The user's values back, when they were taken over, and the pointer on the parking point.
    void GiveBack();

  private:
    void calibrate();

    AgentContext m_context;
    int m_parkX = 0;
    int m_parkY = 0;
    int m_scale = 1;
    bool m_takenOver = false;
    tw::input::PointerAcceleration m_savedAcceleration;
    int m_savedSpeed = 0;
    bool m_savedSpeedKnown = false;
};
