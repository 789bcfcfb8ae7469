#include "agent/core/forwarding/CPointerControl.h"

#include "agent/core/forwarding/SavedDesktop.h"
#include "lib/base/CLog.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/IInputInjector.h"

namespace {

// A measured scale above 3 is not believed; the slowest speed stands in where acceleration cannot be
// switched off.
constexpr int kMaxScale = 3;
constexpr int kSlowestSpeed = 1;

}  // namespace

CPointerControl::CPointerControl(const AgentContext& context) : m_context(context) {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    if (m_context.pointer != nullptr && m_context.pointer->primaryMonitor(left, top, width, height)) {
        m_parkX = left + width / 2;
        m_parkY = top + height / 2;
    }
}

bool CPointerControl::Read(tw::input::PointerAcceleration& acceleration, int& speed) const {
    tw::input::IPointer* pointer = m_context.pointer;
    return pointer != nullptr && pointer->acceleration(acceleration) && pointer->speed(speed);
}

void CPointerControl::TakeOver(std::uint16_t dongle, const DesktopSettings& before) {
    m_context.config.CaptureMouseSettings(dongle);
    tw::input::IPointer* pointer = m_context.pointer;
    m_takenOver = pointer != nullptr && before.acceleration.has_value();
    if (m_takenOver) {
        m_savedAcceleration = *before.acceleration;
        m_savedSpeedKnown = before.speed.has_value();
        m_savedSpeed = before.speed.value_or(0);
        if (!pointer->setAcceleration({0, 0, 0})) {
            pointer->setSpeed(kSlowestSpeed);
        }
        calibrate();
    }
    if (pointer != nullptr) {
        pointer->warp(m_parkX, m_parkY);
    }
}

// The measuring move is the agent's own: it is made before the hook library watches, and taken back.
void CPointerControl::calibrate() {
    tw::input::IPointer* pointer = m_context.pointer;
    tw::input::IInputInjector* injector = m_context.injector;
    int x = 0;
    int y = 0;
    int movedX = 0;
    int movedY = 0;
    if (injector != nullptr && pointer->position(x, y) && injector->injectRelativeMotion(1, 1) &&
        pointer->position(movedX, movedY)) {
        m_scale = movedX - x;
        CLog::getInstance().print(__FILE__, __LINE__, "%z4**Mouse Scacle Value: (%d)\n", m_scale);
        if (m_scale > kMaxScale) {
            m_scale = 1;
        }
        pointer->warp(x, y);
    }
}

void CPointerControl::GiveBack() {
    tw::input::IPointer* pointer = m_context.pointer;
    if (pointer != nullptr && m_takenOver) {
        pointer->setAcceleration(m_savedAcceleration);
        if (m_savedSpeedKnown) {
            pointer->setSpeed(m_savedSpeed);
        }
        pointer->warp(m_parkX, m_parkY);
    }
    m_takenOver = false;
}
