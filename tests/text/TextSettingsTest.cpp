// The transfer settings read from a dongle's configuration and key map: the PASTE keys, the three switch
// keys, and the key map's replacement of the Han/English key while key maps are in use.
#include <gtest/gtest.h>

#include "lib/keys/IKeyMap.h"
#include "lib/text/TextSettings.h"
#include "tests/config/ConfigRig.h"

namespace {

using tw::text::TextKeyStroke;

struct SettingsRig {
    ConfigRig r;
    std::unique_ptr<IKeyMap> map;

    SettingsRig() {
        EXPECT_EQ(r.config().InitConfig(0), 0);
        r.config().SetConfigValue(0, SYSTEM_KeyMapVer, std::wstring_view(L"2.0"));
        map = CKeyMapU::create(L"2.0", r.f.memory, r.config(), r.notices, r.language);
        EXPECT_EQ(map->Load(0), 0);
    }
    // Maps the Han/English key (virtual key 0x15) to the key of a scan code with modifiers.
    void mapHanKey(std::uint16_t maskTo, std::uint16_t scanCode) {
        map->SetKeyMapInfo(0, 0, 0x15, 1, 0, 0x15, 0, maskTo, scanCode, 0);
    }
    tw::text::TextSettings read() { return tw::text::ReadTextSettings(r.config(), map.get(), 0); }
};

TEST(TextSettings, PasteKeysOfTheDevice) {
    SettingsRig s;
    auto settings = s.read();
    EXPECT_EQ(settings.targetOS, 0u);
    EXPECT_EQ(settings.locale, 0u);
    EXPECT_EQ(settings.speed, 0u);
    EXPECT_EQ(settings.langSwitch, (TextKeyStroke{0, 0x90}));

    s.r.config().SetConfigValue(0, PASTE_Target_OS, 1);
    s.r.config().SetConfigValue(0, PASTE_Locale, 3);
    s.r.config().SetConfigValue(0, PASTE_Speed, 7);
    s.r.config().SetConfigValue(0, PASTE_LangSwitchKey, 1);
    settings = s.read();
    EXPECT_EQ(settings.targetOS, 1u);
    EXPECT_EQ(settings.locale, 3u);
    EXPECT_EQ(settings.speed, 7u);
    EXPECT_EQ(settings.langSwitch, (TextKeyStroke{8, 0x2C}));
}

TEST(TextSettings, TheKeyMapReplacesTheHanEnglishKeyWhileKeyMapsAreInUse) {
    SettingsRig s;
    s.mapHanKey(2, 0x3A);  // Ctrl+Caps Lock
    EXPECT_EQ(s.read().langSwitch, (TextKeyStroke{2, 0x39}));

    // A modifier key as replacement is tapped as that key, not as its bit in the modifier byte.
    s.mapHanKey(0, 0x38);
    EXPECT_EQ(s.read().langSwitch, (TextKeyStroke{0, 0xE2}));

    // Shift+Space does not involve the Han/English key.
    s.r.config().SetConfigValue(0, PASTE_LangSwitchKey, 2);
    EXPECT_EQ(s.read().langSwitch, (TextKeyStroke{4, 0x2C}));

    s.r.config().SetConfigValue(0, PASTE_LangSwitchKey, 0);
    s.r.config().SetConfigValue(0, SYSTEM_KeyMapUse, std::wstring_view(L"2"));
    EXPECT_EQ(s.read().langSwitch, (TextKeyStroke{0, 0x90}));
    EXPECT_EQ(tw::text::ReadTextSettings(s.r.config(), nullptr, 0).langSwitch, (TextKeyStroke{0, 0x90}));
}

}  // namespace
