#include "mac/core/HotkeyRules.h"

namespace tw::mac {

bool hotkeysOverlap(const SixHotkeys& hotkeys) {
    for (std::size_t i = 0; i < hotkeys.size(); ++i) {
        if (hotkeys[i].empty()) continue;
        for (std::size_t j = i + 1; j < hotkeys.size(); ++j) {
            if (hotkeys[i] == hotkeys[j]) return true;
        }
    }
    return false;
}

bool modifiersOnly(std::wstring_view hotkey) {
    for (const std::wstring_view modifier : {L"Alt", L"Control", L"Shift", L"Win"}) {
        if (hotkey.ends_with(modifier)) return true;
    }
    return false;
}

}  // namespace tw::mac
