#include "mac/core/HotkeyRules.h"

namespace tw::mac {

bool modifiersOnly(std::wstring_view hotkey) {
    for (const std::wstring_view modifier : {L"Alt", L"Control", L"Shift", L"Win"}) {
        if (hotkey.ends_with(modifier)) return true;
    }
    return false;
}

}  // namespace tw::mac
