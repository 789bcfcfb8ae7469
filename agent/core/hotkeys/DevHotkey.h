#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lib/base/TWDevTypes.h"

// The records of the hotkey tables: a dongle hotkey with the dongles it selects (which is also the target
// set, the dongles that receive forwarded input), and a client hotkey with the client it names on each
// dongle that has it.
inline constexpr int kHotkeyDongles = 6;

struct DevHotkey {
    // Modifier mask × 65536 + virtual key.
    std::uint32_t value = 0;
    std::uint16_t count = 0;
    std::array<std::uint16_t, kHotkeyDongles> dongles{};
    // Per dongle: it takes pointer input (not keyboard-only) and key input (not mouse-only).
    std::array<std::uint8_t, kHotkeyDongles> mouseEnable{};
    std::array<std::uint8_t, kHotkeyDongles> keyEnable{};
};

struct SwitchHotkey {
    // How many dongles beyond the first have this client hotkey.
    std::uint16_t share = 0;
    // Per dongle index: the client's address and name there, and whether that dongle has the hotkey.
    std::array<BDAddr, kHotkeyDongles> addresses{};
    std::array<std::wstring, kHotkeyDongles> names{};
    std::array<bool, kHotkeyDongles> used{};
};
