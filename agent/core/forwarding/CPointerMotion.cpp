#include "agent/core/forwarding/CPointerMotion.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// Sensitivity 5 leaves motion unscaled; by the step's absolute value, the factor; motion smaller than
// four pixels is never scaled.
constexpr int kSensitivityNeutral = 5;
constexpr float kSensitivityFactors[] = {1.0f, 1.4f, 2.0f, 2.8f, 3.6f, 4.2f};
constexpr int kScaledMotion = 4;
constexpr int kMaxMotion = 2047;

}  // namespace

void CPointerMotion::SetSensitivity(std::uint32_t sensitivity) {
    m_sensitivityStep.store(kSensitivityNeutral - static_cast<int>(sensitivity), std::memory_order_relaxed);
}

void CPointerMotion::Begin(int x, int y, int scale) {
    m_lastX = x;
    m_lastY = y;
    m_scale = std::max(scale, 1);
}

bool CPointerMotion::MotionTo(int x, int y, int& dx, int& dy) {
    const auto scaled = [this](int position) {
        return position >= 0 ? position / m_scale : -((-position + m_scale - 1) / m_scale);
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
