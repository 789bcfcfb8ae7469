#include "mac/core/Basic_Setting.h"

#include <algorithm>

#include "lib/settings/ConfigMgr.h"
#include "mac/core/ISheetPrompts.h"

namespace {
constexpr std::uint16_t kDevice = 0;
constexpr int kFontSizes[] = {9, 10, 11, 12, 13, 14, 18, 24};
}  // namespace

Basic_Setting::Values Basic_Setting::Load() {
    Values values;
    values.led = m_config.GetConfigValueDW(kDevice, SYSTEM_LEDOnOff) == 1;
    values.fontName = kFontName;
    values.fontSizes.assign(std::begin(kFontSizes), std::end(kFontSizes));
    values.fontSize = static_cast<int>(m_config.GetConfigValueDW(kDevice, SYSTEM_FontSize_Mac));
    if (std::find(values.fontSizes.begin(), values.fontSizes.end(), values.fontSize) ==
        values.fontSizes.end()) {
        values.fontSizes.insert(
            std::upper_bound(values.fontSizes.begin(), values.fontSizes.end(), values.fontSize),
            values.fontSize);
    }
    values.hotkey = m_config.GetConfigValueSZ(kDevice, HOTKEY_Name);
    const std::uint32_t lang = m_config.GetConfigValueDW(kDevice, SYSTEM_Lang);
    values.lang = lang != 0 ? lang : (m_uiLanguage == "jp" ? kJapanese : kEnglish);
    m_loaded = values;
    return values;
}

void Basic_Setting::Save(const Values& values) {
    if (values.fontName != m_loaded.fontName || values.fontSize != m_loaded.fontSize ||
        values.lang != m_loaded.lang) {
        m_prompts.alert("IDS_SETTING_CHGLANG");
    }
    m_config.SetConfigValue(kDevice, SYSTEM_LEDOnOff, values.led ? 1u : 2u);
    m_config.SetConfigValue(kDevice, SYSTEM_FontName_Mac, values.fontName);
    m_config.SetConfigValue(kDevice, SYSTEM_FontSize_Mac, static_cast<std::uint32_t>(values.fontSize));
    m_config.SetConfigValue(kDevice, HOTKEY_Name, values.hotkey);
    m_config.SetConfigValue(kDevice, SYSTEM_Lang, values.lang == kJapanese ? kJapanese : kEnglish);
}
