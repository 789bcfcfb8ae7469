#include "agent/core/forwarding/CPointerControl.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "agent/core/forwarding/SavedDesktop.h"
#include "lib/base/CLog.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/IInputInjector.h"

namespace {

// Sensitivity 5 leaves motion unscaled; by the step's absolute value, the factor; motion smaller than
// four pixels is never scaled.
constexpr int kSensitivityNeutral = 5;
constexpr float kSensitivityFactors[] = {1.0f, 1.4f, 2.0f, 2.8f, 3.6f, 4.2f};
constexpr int kScaledMotion = 4;
constexpr int kMaxMotion = 2047;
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

void CPointerControl::SetSensitivity(std::uint32_t sensitivity) {
    m_sensitivityStep.store(kSensitivityNeutral - static_cast<int>(sensitivity), std::memory_order_relaxed);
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
    m_lastX = m_parkX;
    m_lastY = m_parkY;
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
    }
    m_takenOver = false;
}

// Divided on the positions, not on each move, so that no remainder of a move is lost.
bool CPointerControl::MotionTo(int x, int y, int& dx, int& dy) {
    const auto scaled = [this](int position) {
        return m_scale > 1 ? (position >= 0 ? position / m_scale : -((-position + m_scale - 1) / m_scale))
                           : position;
    };
    dx = scaled(x) - scaled(m_lastX);
    dy = scaled(y) - scaled(m_lastY);
    m_lastX = x;
    m_lastY = y;
    const int step = m_sensitivityStep.load(std::memory_order_relaxed);
    const auto index = static_cast<std::size_t>(std::abs(step));
    if (step != 0 && index < std::size(kSensitivityFactors)) {
        const float factor = kSensitivityFactors[index];
        for (int* axis : {&dx, &dy}) {
            if (std::abs(*axis) >= kScaledMotion) {
                *axis = static_cast<int>(step < 0 ? *axis * factor : *axis / factor);
            }
        }
    }
    dx = std::clamp(dx, -kMaxMotion, kMaxMotion);
    dy = std::clamp(dy, -kMaxMotion, kMaxMotion);
    return dx != 0 || dy != 0;
}
