#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "lib/flash/FlashLayout.h"
#include "lib/flash/UserData.h"

class CConfigMgr;
class CLangLibrary;
namespace tw::sys {
class IUserNotice;
}

// The key maps of up to six dongles: a source key stroke (Windows virtual key, key ID, modifier mask)
// replaced by another before it goes to a client. A map lives in the dongle's user area 2 (the Mac
// front-end's own in area 3) and is edited in memory until Save; Backup and Restore copy both areas to
// files in the configuration folder and back. A key index is the source key's virtual-key code.
//
// Threads: no lock. The forwarding path only reads; edits and saves happen while forwarding is idle.
class IKeyMap : public CUserData {
  public:
    static constexpr int kMaxDevices = 6;
    static constexpr std::size_t kAreaSize = 4096;

    static constexpr std::int32_t kErrFailed = static_cast<std::int32_t>(0x80000000);
    static constexpr std::int32_t kErrNoBackup = static_cast<std::int32_t>(0x80050001);
    static constexpr std::int32_t kErrCreateBackup = static_cast<std::int32_t>(0x80050010);

    using Area = std::array<std::uint8_t, kAreaSize>;

    IKeyMap(CTkAccMem& memory, CConfigMgr& config, tw::sys::IUserNotice& notice, const CLangLibrary& language)
        : CUserData(memory), m_config(config), m_notice(notice), m_language(language) {}
    ~IKeyMap() override = default;

    // Memory to user area 2 and back.
    virtual std::int32_t Save(std::uint16_t device) = 0;
    virtual std::int32_t Load(std::uint16_t device) = 0;
    // User areas 2 and 3 to the device's two backup files, and back; memory is not changed.
    virtual std::int32_t Backup(std::uint16_t device);
    virtual std::int32_t Restore(std::uint16_t device);
    // The group (0 to 3) every later lookup and edit uses; format 1.0 has none.
    virtual void ActiveKeymapGrp(std::uint16_t group) = 0;
    virtual bool IsValidKey(std::uint16_t device, std::uint16_t keyIndex) const = 0;
    // The fields of a mapping; 0 for a key that is not mapped.
    virtual std::uint16_t GetMapMaskFrom(std::uint16_t device, std::uint16_t keyIndex) const = 0;
    virtual std::uint16_t GetMapVKeyFrom(std::uint16_t device, std::uint16_t keyIndex) const = 0;
    virtual std::uint16_t GetMapKeyFrom(std::uint16_t device, std::uint16_t keyIndex) const = 0;
    virtual std::uint16_t GetMapMaskTo(std::uint16_t device, std::uint16_t keyIndex) const = 0;
    virtual std::uint16_t GetMapVKeyTo(std::uint16_t device, std::uint16_t keyIndex) const = 0;
    virtual std::uint16_t GetMapKeyTo(std::uint16_t device, std::uint16_t keyIndex) const = 0;
    // Adds or replaces a mapping in memory (format 2.0 uses the active group and ignores `group`).
    virtual void SetKeyMapInfo(std::uint16_t device, std::uint16_t group, std::uint16_t keyIndex,
                               std::uint8_t used, std::uint16_t maskFrom, std::uint16_t vkeyFrom,
                               std::uint16_t keyFrom, std::uint16_t maskTo, std::uint16_t vkeyTo,
                               std::uint16_t keyTo) = 0;
    virtual void RemoveMapInfo(std::uint16_t device, std::uint16_t keyIndex) = 0;
    // Reads a backup file whole into `buffer` (format 2.0; format 1.0 reads nothing and returns 0).
    virtual std::int32_t LoadBackupFile(const std::filesystem::path& path, Area& buffer) = 0;
    // Empties the dongle's user area 2 (format 2.0; format 1.0 does nothing).
    virtual std::int32_t Clear(std::uint16_t device) = 0;

    // One area to its backup file, and back.
    virtual std::int32_t SaveKeyMapInDisk(std::uint16_t device, const std::filesystem::path& path,
                                          USERDATA area) = 0;
    virtual std::int32_t LoadKeyMapInDisk(std::uint16_t device, const std::filesystem::path& path,
                                          USERDATA area) = 0;

    // tw_keymapw<N> and tw_keymapm<N> in the configuration folder.
    static std::filesystem::path GetKeymapWinFileName(std::uint16_t device);
    static std::filesystem::path GetKeymapMacFileName(std::uint16_t device);

  protected:
    static std::uint16_t get16(const std::uint8_t* at) {
        return static_cast<std::uint16_t>(at[0] | at[1] << 8);
    }
    static void put16(std::uint8_t* at, std::uint16_t v) {
        at[0] = static_cast<std::uint8_t>(v);
        at[1] = static_cast<std::uint8_t>(v >> 8);
    }
    void showMessage(const std::string& text) const;
    std::string languageText(std::uint32_t number) const;
    // Creates the file anew with `bytes`: kErrCreateBackup when it cannot be created, kErrFailed (after the
    // message) when not all bytes were written.
    std::int32_t writeBackupFile(const std::filesystem::path& path,
                                 std::span<const std::uint8_t> bytes) const;
    // Reads exactly bytes.size() bytes: kErrNoBackup when the file is missing, kErrFailed (after the
    // message naming the file) when it is shorter.
    std::int32_t readBackupFile(const std::filesystem::path& path, std::span<std::uint8_t> bytes) const;

    CConfigMgr& m_config;

  private:
    tw::sys::IUserNotice& m_notice;
    const CLangLibrary& m_language;
};

// Picks the key-map format from the configuration key KeyMapVer of device 0: empty is format 1.0, "2.0"
// format 2.0; any other version is refused with a message, and callers then map nothing.
class CKeyMapU {
  public:
    // The process's key map, made on first use; null for an unknown version.
    static IKeyMap* getInstance();
    static std::unique_ptr<IKeyMap> create(std::wstring_view version, CTkAccMem& memory, CConfigMgr& config,
                                           tw::sys::IUserNotice& notice, const CLangLibrary& language);
};
