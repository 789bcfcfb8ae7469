#pragma once

#include <array>
#include <string>

#include "lib/settings/ConfigList.h"

// The rules every hotkey sheet applies before it stores hotkey texts.
namespace tw::mac {

// The switching hotkey, the disconnect hotkey and the four clients' hotkeys.
using SixHotkeys = std::array<std::wstring, 2 + kClientSlots>;

// Whether a hotkey text ends in a modifier name ("Control+Shift", "Alt"): no key to press with them.
bool modifiersOnly(std::wstring_view hotkey);

}  // namespace tw::mac
