#include "lib/keys/RepeatedHotkey.h"

std::optional<std::wstring> firstRepeatedHotkey(std::span<const std::wstring> hotkeys) {
    for (std::size_t i = 0; i < hotkeys.size(); ++i) {
        if (hotkeys[i].empty()) continue;
        for (std::size_t j = i + 1; j < hotkeys.size(); ++j) {
            if (hotkeys[i] == hotkeys[j]) return hotkeys[i];
        }
    }
    return std::nullopt;
}
