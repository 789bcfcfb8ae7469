#include "hook/MouseProcedure.h"

#include "hook/HookMessages.h"

#include <algorithm>

namespace tw::hook {

MouseProcedure::MouseProcedure(HookSection& section, msg::MessageRuntime& runtime)
    : m_section(section), m_runtime(runtime) {}

void MouseProcedure::post(msg::QueueId queue, std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
    m_runtime.post(queue, message, static_cast<std::uintptr_t>(wParam), lParam);
}

bool MouseProcedure::move(int x, int y) {
    const std::uint32_t mode = m_section.mode;
    if (mode & kModeMouseCapture) {
        post(m_section.agentWindow, WM_HOOK_MOTION, x, y);
        return true;
    }
    if (!(mode & kModeEdgeDetection)) {
        return false;
    }
    const int left = m_section.zoneLeft;
    const int top = m_section.zoneTop;
    const int width = m_section.zoneWidth;
    const int height = m_section.zoneHeight;
    const int band = m_section.band;
    const std::uint32_t sides = m_section.sides;
    // An empty zone clamps to its corner rather than to an inverted range.
    const int clampedX = std::max(left, std::min(x, left + width - 1));
    const int clampedY = std::max(top, std::min(y, top + height - 1));
    const bool inside = clampedX == x && clampedY == y;
    const bool inBand = ((sides & kSideLeft) && clampedX < left + band) ||
                        ((sides & kSideRight) && clampedX >= left + width - band) ||
                        ((sides & kSideTop) && clampedY < top + band) ||
                        ((sides & kSideBottom) && clampedY >= top + height - band);
    post(m_section.ownerThread, WM_HOOK_MOTION, clampedX, clampedY);
    return inBand && inside;
}

bool MouseProcedure::run(std::uint32_t message, int data, int x, int y) {
    const bool capture = m_section.mode & kModeMouseCapture;
    switch (message) {
    case WM_MOUSEMOVE:
        return move(x, y);
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_XBUTTONDOWN: case WM_XBUTTONUP:
        post(m_section.agentWindow, WM_HOOK_BUTTON, message, data);
        return capture;
    case WM_MOUSEWHEEL:
        if (capture) {
            post(m_section.agentWindow, WM_HOOK_WHEEL, data, 0);
        }
        return capture;
    default:
        return false;
    }
}

}  // namespace tw::hook
