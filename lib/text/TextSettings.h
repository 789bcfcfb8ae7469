#pragma once

#include <cstdint>
#include <optional>

class CConfigMgr;
class IKeyMap;

namespace tw::text {

// One key tap: the modifier flags (kFlag*) held around a usage.
struct TextKeyStroke {
    std::uint16_t modifiers = 0;
    std::uint8_t usage = 0;
    bool operator==(const TextKeyStroke&) const = default;
};

// What a text transfer reads from the dongle's configuration when it starts.
struct TextSettings {
    std::uint32_t targetOS = 0;  // PASTE Target_OS: 1 a Mac or iOS client, anything else other clients
    std::uint32_t locale = 0;    // PASTE Locale: 0 or 1 Korean (US keys), 2 French, 3 German
    std::uint16_t speed = 0;     // PASTE Speed: the pause after every character is Speed x 15 ms
    // The key that switches a Korean client's input language (PASTE LangSwitchKey, resolved).
    TextKeyStroke langSwitch{0, kLang1};

    static constexpr std::uint8_t kLang1 = 0x90;
    static constexpr std::uint32_t kPauseUnitMs = 15;
};

// The tap of a LangSwitchKey value (0 the Han/English key, 1 Win+Space, 2 Shift+Space; any other value is
// taken as 0). The Han/English key is LANG1 unless the key map replaces it.
TextKeyStroke langSwitchStroke(std::uint32_t langSwitchKey, const std::optional<TextKeyStroke>& hanKeyReplacement);

// The device's transfer settings. The key map's replacement of the Han/English key counts while the
// device's KeyMapUse is 1; without a key map there is none.
TextSettings ReadTextSettings(CConfigMgr& config, const IKeyMap* keyMap, std::uint16_t device);

}  // namespace tw::text
