#pragma once

#include <cstdint>

// Numbers of the language library's texts that the settings window, its pages, the key-map editor and
// the hotkey window show.
namespace tw::agent::str {

// Settings window and pages.
inline constexpr std::uint32_t kBasicPage = 600;
inline constexpr std::uint32_t kInputPage = 602;
inline constexpr std::uint32_t kInfoPage = 603;
inline constexpr std::uint32_t kLedBox = 633;
inline constexpr std::uint32_t kHelpBox = 605;
inline constexpr std::uint32_t kJapanese = 582;
inline constexpr std::uint32_t kEnglish = 581;
inline constexpr std::uint32_t kAutoStartBox = 638;
inline constexpr std::uint32_t kAutoStartSet = 636;
inline constexpr std::uint32_t kKeyMapUseBox = 634;
inline constexpr std::uint32_t kLanguageChanged = 598;
inline constexpr std::uint32_t kOneDongleForUpdate = 540;

// Key-map editor.
inline constexpr std::uint32_t kKeyMapClient = 433;
inline constexpr std::uint32_t kKeyMapSource = 434;
inline constexpr std::uint32_t kKeyMapReplacement = 435;
inline constexpr std::uint32_t kKeyMapSaved = 525;
inline constexpr std::uint32_t kKeyMapManual = 531;
inline constexpr std::uint32_t kKeyMapNoSource = 537;
inline constexpr std::uint32_t kKeyMapAlreadyMapped = 538;
inline constexpr std::uint32_t kKeyMapSaveFailed = 545;

// Hotkey window.
inline constexpr std::uint32_t kDisconnectBox = 656;

// Captions, buttons and labels that have no number of their own elsewhere.
inline constexpr std::uint32_t kKeyMapCaption = 1400;
inline constexpr std::uint32_t kKeyMapNumberColumn = 1401;
inline constexpr std::uint32_t kKeyMapFromColumn = 1402;
inline constexpr std::uint32_t kKeyMapToColumn = 1403;
inline constexpr std::uint32_t kAddButton = 1404;
inline constexpr std::uint32_t kDeleteButton = 1405;
inline constexpr std::uint32_t kResetButton = 1406;
inline constexpr std::uint32_t kRegisterButton = 1407;
inline constexpr std::uint32_t kSettingsCaption = 1408;
inline constexpr std::uint32_t kHotkeyWindowCaption = 1409;
inline constexpr std::uint32_t kChangeButton = 1410;
inline constexpr std::uint32_t kSetButton = 1411;
inline constexpr std::uint32_t kDefaultButton = 1412;
inline constexpr std::uint32_t kSensitivityCaption = 1413;
inline constexpr std::uint32_t kKeyMapCaptionOnPage = 1414;
inline constexpr std::uint32_t kSpecialKeysOnPage = 1415;
inline constexpr std::uint32_t kUpdateCheckButton = 1416;
inline constexpr std::uint32_t kLanguageCaption = 1417;
inline constexpr std::uint32_t kHotkeyOnPage = 1418;
inline constexpr std::uint32_t kDeviceNameCaptionOnPage = 1419;
inline constexpr std::uint32_t kAddressCaption = 1420;
inline constexpr std::uint32_t kVersionCaption = 1421;
inline constexpr std::uint32_t kSupportLink = 1422;
inline constexpr std::uint32_t kDisconnectHotkey = 1423;

// Lock-state window and mini bar.
inline constexpr std::uint32_t kNumLockCaption = 1430;
inline constexpr std::uint32_t kCapsLockCaption = 1431;
inline constexpr std::uint32_t kScrollLockCaption = 1432;
inline constexpr std::uint32_t kLockOn = 1433;
inline constexpr std::uint32_t kLockOff = 1434;
inline constexpr std::uint32_t kMiniBarGroup = 1435;

}  // namespace tw::agent::str
