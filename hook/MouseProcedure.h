#pragma once

#include "hook/HookSection.h"
#include "platform/msg/MessageRuntime.h"

#include <cstdint>

namespace tw::hook {

// Reports pointer events (motion as absolute positions, buttons, wheel) and the screen-edge zone, and
// decides whether the PC keeps each event. Runs on the observer thread.
class MouseProcedure {
public:
    MouseProcedure(HookSection& section, msg::MessageRuntime& runtime);

    // message is a mouse message number (WM_MOUSEMOVE ...); data the wheel delta or the extended
    // button's number. True to swallow.
    bool run(std::uint32_t message, int data, int x, int y);

private:
    bool move(int x, int y);
    void post(msg::QueueId queue, std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);

    HookSection& m_section;
    msg::MessageRuntime& m_runtime;
};

}  // namespace tw::hook
