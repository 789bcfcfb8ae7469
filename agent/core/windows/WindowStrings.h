#pragma once

#include <cstdint>

// Numbers of the language library's texts that the special-key and pairing windows show.
namespace tw::agent::str {

// Special-key group editor, key picker and preset files.
inline constexpr std::uint32_t kClearSpecialKey = 412;
inline constexpr std::uint32_t kGroupNameHeader = 423;
inline constexpr std::uint32_t kSaveSpecialKeys = 715;
inline constexpr std::uint32_t kCodeHeader = 716;
inline constexpr std::uint32_t kNotPresetFile = 810;
inline constexpr std::uint32_t kTourList = 900;
inline constexpr std::uint32_t kTourTest = 901;
inline constexpr std::uint32_t kTourOk = 902;
inline constexpr std::uint32_t kGroupEditorHelp = 903;
inline constexpr std::uint32_t kSaveFailed = 806;

// Diagnostics window.
inline constexpr std::uint32_t kOtherTestRunning = 924;
inline constexpr std::uint32_t kTestFinished = 926;
inline constexpr std::uint32_t kSpecialKeyOutOfRange = 927;
inline constexpr std::uint32_t kSpecialKeySent = 928;
inline constexpr std::uint32_t kStop = 929;
inline constexpr std::uint32_t kStart = 930;
inline constexpr std::uint32_t kUsageOutOfRange = 931;

// Pairing.
inline constexpr std::uint32_t kCancellingPairing = 541;
inline constexpr std::uint32_t kTimeRemaining = 934;
inline constexpr std::uint32_t kSeconds = 935;

// Client set-up and new-client windows.
inline constexpr std::uint32_t kDeviceNameCaption = 422;
inline constexpr std::uint32_t kHotkeyCaption = 647;
inline constexpr std::uint32_t kSpecialKeysCaption = 648;
inline constexpr std::uint32_t kUnpairCaption = 653;
inline constexpr std::uint32_t kSpecialKeySettingsButton = 650;
inline constexpr std::uint32_t kUnpairButton = 651;
inline constexpr std::uint32_t kHotkeyInUse = 649;
inline constexpr std::uint32_t kUnpairQuestion = 652;
inline constexpr std::uint32_t kNewClientCaption = 720;

// Expert page.
inline constexpr std::uint32_t kDeviceFunctionFailed = 594;
inline constexpr std::uint32_t kApplying = 596;
inline constexpr std::uint32_t kExpertPage = 601;
inline constexpr std::uint32_t kFunctionCombo = 630;
inline constexpr std::uint32_t kFunctionKeyboard = 631;
inline constexpr std::uint32_t kFunctionMouse = 632;
inline constexpr std::uint32_t kFunctionComboOldIos = 635;
inline constexpr std::uint32_t kDeviceFunctionQuestion = 597;
inline constexpr std::uint32_t kRepairQuestion = 660;
inline constexpr std::uint32_t kRenameQuestion = 663;
inline constexpr std::uint32_t kEmptyName = 664;
inline constexpr std::uint32_t kRenamed = 665;
inline constexpr std::uint32_t kRenameFailed = 666;
inline constexpr std::uint32_t kDeviceFunctionChanged = 667;
inline constexpr std::uint32_t kBluetoothNameCaption = 669;
inline constexpr std::uint32_t kDeviceFunctionCaption = 670;

// Texts of the windows that have no number of their own elsewhere: captions, buttons and labels.
inline constexpr std::uint32_t kGroupEditorCaption = 1300;
inline constexpr std::uint32_t kPresetItem = 1301;
inline constexpr std::uint32_t kPresetFileItem = 1302;
inline constexpr std::uint32_t kPickerCaption = 1303;
inline constexpr std::uint32_t kTestButton = 1304;
inline constexpr std::uint32_t kHelpButton = 1305;
inline constexpr std::uint32_t kTestWindowCaption = 1306;
inline constexpr std::uint32_t kUsageSent = 1307;
inline constexpr std::uint32_t kWordSent = 1308;
inline constexpr std::uint32_t kRunSpecialKeySent = 1309;
inline constexpr std::uint32_t kManualLabel = 1310;
inline constexpr std::uint32_t kSpecialRunLabel = 1311;
inline constexpr std::uint32_t kIntervalLabel = 1312;
inline constexpr std::uint32_t kUsageRunLabel = 1313;
inline constexpr std::uint32_t kWordLabel = 1314;
inline constexpr std::uint32_t kSendButton = 1315;
inline constexpr std::uint32_t kPinCaption = 1320;
inline constexpr std::uint32_t kPinPrompt = 1321;
inline constexpr std::uint32_t kProgressCaption = 1322;
inline constexpr std::uint32_t kProgressPrompt = 1323;
inline constexpr std::uint32_t kStopPairing = 1324;
inline constexpr std::uint32_t kClientSetupCaption = 1330;
inline constexpr std::uint32_t kRenameButton = 1332;
inline constexpr std::uint32_t kRepairButton = 1333;
inline constexpr std::uint32_t kClientSetupButton = 1334;
inline constexpr std::uint32_t kUnpairFailed = 1337;
inline constexpr std::uint32_t kOk = 1340;
inline constexpr std::uint32_t kCancel = 1341;
inline constexpr std::uint32_t kClose = 1342;

}  // namespace tw::agent::str
