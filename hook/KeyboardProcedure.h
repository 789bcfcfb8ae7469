#pragma once

#include "hook/HookSection.h"
#include "platform/input/IKeyboardModel.h"
#include "platform/msg/MessageRuntime.h"

#include <cstdint>

namespace tw::hook {

// Turns each key event of the desktop into WM_HOOK_KEY for the owner thread (virtual key, character
// with dead keys and AltGr, keyboard lParam) and decides whether the PC keeps it. Runs on the observer
// thread, one event at a time; it keeps the keys held so far as the asynchronous key state.
class KeyboardProcedure {
public:
    KeyboardProcedure(HookSection& section, msg::MessageRuntime& runtime);

    // A low-level key event: builds the keyboard lParam and runs the procedure. True to swallow.
    bool onKey(input::IKeyboardModel& model, unsigned virtualKey, input::ScanCode scan, bool release);
    // The procedure proper, for a virtual key and its keyboard lParam. True to swallow.
    bool run(input::IKeyboardModel& model, unsigned virtualKey, std::uint32_t lParam);

    // Forgets the held dead key; the keys down are those of `held` (its down bits). Not while events are
    // delivered.
    void reset(const input::KeyboardState& held = {});

private:
    struct Translation {
        int count = 0;
        std::uint8_t chars[2] = {};
        bool ctrlAltIgnored = false;
    };

    input::KeyboardState snapshot(const input::IKeyboardModel& model, bool& ctrlAndAlt, bool& alt) const;
    Translation translate(input::IKeyboardModel& model, unsigned virtualKey, std::uint32_t lParam,
                          const input::KeyboardState& state, bool ctrlAndAlt);
    void replayDeadKey(input::IKeyboardModel& model);
    void post(unsigned virtualKey, std::uint8_t ch, bool ctrlAltIgnored, std::uint32_t lParam);

    HookSection& m_section;
    msg::MessageRuntime& m_runtime;
    input::KeyboardState m_held{};
    unsigned m_deadVirtualKey = 0;  // 0 when no dead key is pending
    std::uint32_t m_deadLParam = 0;
    input::KeyboardState m_deadState{};
};

}  // namespace tw::hook
