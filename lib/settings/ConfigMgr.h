#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/settings/ConfigKeyTable.h"
#include "lib/settings/ConfigList.h"
#include "lib/flash/FlashLayout.h"
#include "lib/settings/IniFile.h"
#include "lib/base/TWDevTypes.h"
#include "lib/flash/UserData.h"

class CLangLibrary;
namespace tw::input {
class IPointer;
}
namespace tw::sys {
class IUserNotice;
}

// One special-key group as forwarding reads it: active flag and the codes of F1 to F12 (255 unused).
struct SpcKeyGroupInfo {
    std::uint32_t active = 0;
    std::uint8_t keys[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
};

// A language-switch key offered for text typing: its name and the 32-bit key value sent for it.
enum CVLANGKEY : std::uint32_t { CVLANGKEY_LANG = 0, CVLANGKEY_WIN_SPACE = 1, CVLANGKEY_SHIFT_SPACE = 2 };
struct LangSelKeyInfo {
    const wchar_t* name;
    std::uint32_t key;
};

// Every user setting of up to six dongles. Each dongle's settings are an INI text kept in memory, a file
// tw_config<N> in the configuration folder, and a block in the dongle's user area 1 (a "BTC CONFIX"
// header and the same text). The dongle's block is the master: at start-up the file is made equal to it;
// after a change the file is written and copied into the block. A block that is lost (blank, as a save cut
// short between erase and program leaves it) or damaged is written again from the file when the file names
// this dongle's own address as its "DeviceMac"; otherwise the dongle is new to this PC and gets the defaults.
//
// Reads never fail: a missing key reads as 0 or empty, or as its default where its read rule says so.
// Writes change memory only, until UpdateConfig(device, true).
//
// Threads: no lock. Callers keep the writes of one device on one thread. The modifier-held flags are
// single aligned words written by the hook thread and read anywhere.
class CConfigMgr : public CUserData {
  public:
    static constexpr int kMaxDevices = 6;
    static constexpr std::size_t kMaxTextSize = 3584;
    static constexpr std::uint32_t kDataOffset = 512;

    static constexpr std::int32_t kErrFailed = static_cast<std::int32_t>(0x80000000);
    static constexpr std::int32_t kErrCreateFile = static_cast<std::int32_t>(0x8004000A);
    static constexpr std::int32_t kErrNoFile = static_cast<std::int32_t>(0x8004000B);
    static constexpr std::int32_t kErrMemoryNotReady = static_cast<std::int32_t>(0x800400A0);
    static constexpr std::int32_t kErrFolders = static_cast<std::int32_t>(0x800400A1);

    static constexpr int kRefreshAttempts = 5;
    static constexpr std::uint32_t kRefreshDelayMs = 1000;
    // Language text of "the configuration file is too large".
    static constexpr std::uint32_t kStrConfigTooLarge = 910;

    static CConfigMgr& getInstance();

    // Messages go to `notice` under the log's title; texts by number come from `language`.
    CConfigMgr(CTkAccMem& memory, tw::sys::IUserNotice& notice, const CLangLibrary& language);

    // The keys this program's configuration holds: the agent's table unless the program chooses another
    // before its first read.
    void setKeyTable(const ConfigKeyTable& table) { m_table = &table; }
    const ConfigKeyTable& keyTable() const { return *m_table; }

    // Where the mouse settings are captured from and applied to; none: both do nothing.
    void setPointer(tw::input::IPointer* pointer) { m_pointer = pointer; }

    // Reads the dongle's own Bluetooth address: 0 or a code. Without one, a lost or damaged block always
    // gets the defaults, as nothing tells whether the file is this dongle's.
    using AddressReader = std::function<std::int32_t(std::uint16_t device, BDAddr& addr)>;
    void setAddressReader(AddressReader reader) { m_readAddress = std::move(reader); }

    std::uint32_t GetConfigValueDW(std::uint16_t device, ConfigList key);
    std::wstring GetConfigValueSZ(std::uint16_t device, ConfigList key);
    void SetConfigValue(std::uint16_t device, ConfigList key, std::uint32_t value);
    void SetConfigValue(std::uint16_t device, ConfigList key, std::wstring_view value);

    // Any section and key of the text, as stored: what tools and the restore library reach beyond the
    // table. Keys of the table read through their rules.
    std::wstring GetValueText(std::uint16_t device, std::wstring_view section, std::wstring_view key);
    void SetValueText(std::uint16_t device, std::wstring_view section, std::wstring_view key,
                      std::wstring_view value);
    // The in-memory text as the file holds it.
    std::string GetConfigText(std::uint16_t device) const;

    std::int32_t InitConfig(std::uint16_t device);
    std::int32_t UpdateConfig(std::uint16_t device, bool save);
    // The dongle's halves of UpdateConfig: the file into the dongle's block, and the block into the file.
    std::int32_t SaveConfigFile(std::uint16_t device);
    std::int32_t LoadConfigFile(std::uint16_t device);
    // The device's file into memory, leaving the dongle alone: what carries the settings while the dongle's
    // copy is gone (a firmware update erases it). kErrNoFile when the file is missing or cannot be read.
    std::int32_t LoadConfigFromFile(std::uint16_t device);
    bool Config_MakeDefault(std::uint16_t device);
    std::filesystem::path GetConfigFileName(std::uint16_t device) const;
    // The header last read from or written to the device's block.
    const tw::flash::USER0_HDR& header(std::uint16_t device) const;

    void SetModified() { m_modified.store(true, std::memory_order_relaxed); }
    bool IsModified() const { return m_modified.load(std::memory_order_relaxed); }

    void LoadSpcKey(std::uint16_t device);
    void SaveSpcKey(std::uint16_t device);
    // The device's four groups; edits go back to the text with SaveSpcKey.
    SpcKeyGroupInfo* getSpcKeyInfo(std::uint16_t device);

    // Writes today's date (local time, "%Y-%m-%d") into the first empty OpenDate1..5 and saves, as long as
    // OpenDate5 is empty. True when a date was written.
    bool RecordOpenDate(std::uint16_t device);
    bool RecordOpenDate(std::uint16_t device, std::wstring_view today);

    // Stores !keyUp in the held flag of the modifier the virtual key names; returns the new flag. Other
    // keys change nothing and return false.
    bool SetModifierState(bool keyUp, unsigned virtualKey);
    bool IsShiftHeld() const { return m_shift.load(std::memory_order_relaxed) != 0; }
    bool IsCtrlHeld() const { return m_ctrl.load(std::memory_order_relaxed) != 0; }
    bool IsAltHeld() const { return m_alt.load(std::memory_order_relaxed) != 0; }
    bool IsWinHeld() const { return m_win.load(std::memory_order_relaxed) != 0; }

    // The PC's pointer acceleration and speed into MOUSE Threshold1, Threshold2, ThresLevel and Speed. False
    // when there is no pointer or it refused.
    bool CaptureMouseSettings(std::uint16_t device);

    // BD address text: six two-digit lower-case hex groups joined by ':', last byte first.
    static std::wstring convertBYTE2Mac(const BDAddr& bytes);
    // Group i (from 0, at most six) parsed as hex into byte 5 - i; bytes without a group are 0. True when
    // the text was exactly six groups of one or two hex digits.
    static bool convertMac2Byte(std::wstring_view text, BDAddr& bytes);
    // The dongle a "DeviceMac" text names: none for a malformed text, or for all ones or all zeros, which
    // is what an unset or unknown address reads as.
    static std::optional<BDAddr> dongleAddress(std::wstring_view text);

    static const wchar_t* getHotkeyName(int i);        // 0 to 9: "Ctrl+1" .. "Ctrl+0"
    static const wchar_t* getHotkeyClientName(int i);  // 0 to 3: "Control+F1" ..
    static const wchar_t* getHotkeyAliasName(int i);   // 0 to 3: "Bluetooth1" ..
    static const LangSelKeyInfo* getLangSelKeyInfo(CVLANGKEY k);

  private:
    CIniFileW* ini(std::uint16_t device);
    // The stored text of a key, or empty.
    std::wstring stored(std::uint16_t device, const ConfigKeyInfo& info);
    void store(std::uint16_t device, const ConfigKeyInfo& info, std::wstring_view value);
    void applyDefault(std::uint16_t device, ConfigList key);
    // Reads the file, at most kMaxTextSize bytes (the user is told when it is longer).
    std::int32_t ReadConfigText(std::uint16_t device, std::string& text);
    void fillHeader(std::uint16_t device, std::uint32_t size);
    // After the dongle's block was found lost or damaged: the file written back into it when the file is
    // this dongle's (the save's status); nothing when it is not, and then the caller gives both sides the
    // defaults.
    std::optional<std::int32_t> restoreFromFile(std::uint16_t device);
    void showMessage(const std::string& text);

    tw::sys::IUserNotice& m_notice;
    const CLangLibrary& m_language;
    const ConfigKeyTable* m_table = &ConfigKeyTable::agent();
    tw::input::IPointer* m_pointer = nullptr;
    AddressReader m_readAddress;
    std::atomic<bool> m_modified{false};
    std::array<CIniFileW, kMaxDevices> m_ini;
    std::array<tw::flash::USER0_HDR, kMaxDevices> m_header{};
    SpcKeyGroupInfo m_spcKeys[kMaxDevices][kSpecialGroups];
    std::atomic<std::uint32_t> m_shift{0};
    std::atomic<std::uint32_t> m_ctrl{0};
    std::atomic<std::uint32_t> m_alt{0};
    std::atomic<std::uint32_t> m_win{0};
};
