#include "lib/text/TextSettings.h"

#include "lib/keys/IKeyMap.h"
#include "lib/keys/ScanCodeTable.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/ScanCodeMap.h"
#include "platform/input/VirtualKeys.h"

namespace tw::text {
namespace {

// The key code getLangSelKeyInfo gives for the Korean Han/English key, which has no virtual key of its own.
constexpr std::uint32_t kHanEnglishKeyCode = 0xEC01;

}  // namespace

TextKeyStroke langSwitchStroke(std::uint32_t langSwitchKey, const std::optional<TextKeyStroke>& hanKeyReplacement) {
    const LangSelKeyInfo* info = CConfigMgr::getLangSelKeyInfo(static_cast<CVLANGKEY>(langSwitchKey));
    if (info == nullptr) info = CConfigMgr::getLangSelKeyInfo(CVLANGKEY_LANG);
    const std::uint32_t keyCode = info->key & 0xFFFF;
    if (keyCode == kHanEnglishKeyCode) return hanKeyReplacement.value_or(TextKeyStroke{0, TextSettings::kLang1});
    const tw::input::ScanCode scanCode = tw::input::ScanCodeMap::scanCodeOf(keyCode);
    return {static_cast<std::uint16_t>(info->key >> 16), tw::keys::usageOfScanCode(scanCode.code)};
}

TextSettings ReadTextSettings(CConfigMgr& config, const IKeyMap* keyMap, std::uint16_t device) {
    TextSettings settings;
    settings.targetOS = config.GetConfigValueDW(device, PASTE_Target_OS);
    settings.locale = config.GetConfigValueDW(device, PASTE_Locale);
    settings.speed = static_cast<std::uint16_t>(config.GetConfigValueDW(device, PASTE_Speed));
    std::optional<TextKeyStroke> replacement;
    if (keyMap != nullptr && config.GetConfigValueDW(device, SYSTEM_KeyMapUse) == 1 &&
        keyMap->IsValidKey(device, tw::input::vk::Kana)) {
        // The key-map editor keeps the replacement key's scan code where a virtual key would be.
        const auto scanCode = static_cast<std::uint8_t>(keyMap->GetMapVKeyTo(device, tw::input::vk::Kana));
        replacement = TextKeyStroke{keyMap->GetMapMaskTo(device, tw::input::vk::Kana),
                                    tw::keys::usageOfScanCode(scanCode)};
    }
    settings.langSwitch = langSwitchStroke(config.GetConfigValueDW(device, PASTE_LangSwitchKey), replacement);
    return settings;
}

}  // namespace tw::text
