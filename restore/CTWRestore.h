#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "lib/base/TWDevTypes.h"
#include "restore/ITWRestore.h"
#include "restore/MariaDbClient.h"
#include "restore/RestoreSettings.h"
#include "restore/UpdateStatistics.h"

class CBCMMgr;
class CConfigMgr;
class CHIDTrans;
class CLangLibrary;
class CTkAccMem;
class IKeyMap;
namespace tw::sys {
class IAutoStart;
class IUserNotice;
}  // namespace tw::sys

// What the restore works on: the device operations, the flash layer, configuration store and module
// manager of the same device set (the library's own, or a test's), how it tells the user, the auto-start
// entries, the calling program's folder (Lib/restore.tk lies beneath it) and the database client library.
struct RestoreSite {
    CHIDTrans& device;
    CTkAccMem& memory;
    CConfigMgr& config;
    CBCMMgr& manager;
    tw::sys::IUserNotice& notice;
    const CLangLibrary& language;
    tw::sys::IAutoStart& entries;
    std::filesystem::path programFolder;
    std::string databaseLibrary = CMariaDbClient::kLibrary;
};

// Carries the user's data of dongle 0 across a firmware update (see ITWRestore): the configuration and,
// with user backup, the key maps go into the PC's files before the update and back afterwards; without
// user backup the dongle starts afresh and keeps only the dates of its first pairings.
//
// Nothing is lost: a dongle whose configuration is blank or damaged when the user's data are taken (an
// earlier update stopped half-way, say) leaves the PC's copies from the last good take in place, so a
// repeated update restores those.
//
// Threads: one thread at a time; the waits sleep on the process clock.
class CTWRestore final : public ITWRestore {
  public:
    static constexpr std::uint16_t kDevice = 0;
    static constexpr std::uint32_t kSettleMs = 500;  // after closing the dongle
    // The Bluetooth name is written as at most this many bytes.
    static constexpr std::size_t kNameBytes = 31;

    // Reads the settings file (the user is told when it lacks UserBackup) and connects to the statistics
    // server when one is configured.
    explicit CTWRestore(const RestoreSite& site);
    CTWRestore(const CTWRestore&) = delete;
    CTWRestore& operator=(const CTWRestore&) = delete;
    ~CTWRestore() = default;

    bool TakeUserInfo() override;
    bool RestoreUserInfo() override;
    void GetBluetoothName(char16_t* buffer) override;
    void GetVolumeName(char16_t* buffer) override;
    void GetExecuteName(char16_t* buffer) override;
    bool IsAutoExec() override;
    bool IsSkipLog() override;

    bool IsUserBackup() const { return m_bUserBackup; }
    // The dongle's address read after the last restore.
    const BDAddr& RestoredAddress() const { return m_addr; }

  private:
    // Steps of the take: brings the dongle's configuration into memory and, when it is good, into the PC's
    // file. False when the dongle's configuration could not be read at all.
    bool takeConfiguration();
    // Steps of the restore after the statistics; the status of the first failure.
    std::int32_t restoreUserData();
    std::int32_t upgradeOlderData(IKeyMap& map);
    std::int32_t writeIdentity();
    void recordStatistics();
    void copyName(const wchar_t* key, char16_t* buffer) const;
    void closeDongle();

    RestoreSite m_site;
    CRestoreSettings m_settings;
    bool m_bUserBackup = false;
    std::array<std::wstring, 5> m_openDates;
    // The take found the dongle blank or damaged and kept the PC's copies of the last good take.
    bool m_keptPcCopies = false;
    CUpdateStatistics m_statistics;
    BDAddr m_addr{};
};
