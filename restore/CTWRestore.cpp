#include "restore/CTWRestore.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "lib/base/CLog.h"
#include "lib/base/Utf8Text.h"
#include "lib/device/HIDTrans.h"
#include "lib/keys/IKeyMap.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/AutoStart.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/sys/IClock.h"
#include "restore/DongleConfigState.h"
#include "restore/KeyMapUpgrade.h"
#include "restore/VersionNumber.h"

namespace {

constexpr wchar_t kCommon[] = L"COMMON";
constexpr wchar_t kName[] = L"NAME";

// Below these versions the data of the dongle need adjusting (see upgradeOlderData).
constexpr std::uint16_t kSwappedFunctionsBefore = 2300;
constexpr std::uint16_t kAutoPathWasProgramBefore = 2320;
constexpr std::uint16_t kKeyMapClearedBefore = 2350;

// At most `limit` bytes of UTF-8 text, never cut inside a character.
std::string CutUtf8(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

CTWRestore::CTWRestore(const RestoreSite& site)
    : m_site(site), m_settings(site.programFolder), m_statistics(site.databaseLibrary, m_settings.Server()) {
    const std::wstring userBackup = m_settings.Value(kCommon, L"UserBackup");
    if (userBackup.empty()) {
        m_site.notice.show(tw::sys::IUserNotice::Kind::Warning, CLog::getInstance().title(),
                           "Can't find restore.tk!");
    }
    m_bUserBackup = userBackup == L"1";
    CLog::getInstance().print(
        __FILE__, __LINE__,
        m_bUserBackup ? "%z4[INFO] Enable User Backup!!\n" : "%z4[INFO] Disable User Backup!!\n");
}

void CTWRestore::closeDongle() {
    m_site.device.Device_DisConnect();
    tw::sys::processClock().sleepFor(std::chrono::milliseconds(kSettleMs));
}

bool CTWRestore::takeConfiguration() {
    CConfigMgr& config = m_site.config;
    CLog& log = CLog::getInstance();
    m_keptPcCopies = false;
    const DongleConfigState state = CheckDongleConfig(m_site.memory, kDevice);
    if (state == DongleConfigState::Intact) {
        config.InitConfig(kDevice);
        return true;
    }
    // What the dongle lost, or no longer shows, the PC may still hold from an earlier take (an update that
    // stopped half-way): taking the dongle's state now would put defaults over it.
    if (config.LoadConfigFromFile(kDevice) == 0) {
        log.print(
            __FILE__, __LINE__,
            "%z2[WARNING] The dongle's configuration is blank, damaged or unreadable: the copy on the PC "
            "is kept.\n");
        m_keptPcCopies = true;
        return true;
    }
    if (state == DongleConfigState::Unreadable) {
        log.print(__FILE__, __LINE__,
                  "%z2[WARNING] The dongle's configuration cannot be read: nothing taken.\n");
        return false;
    }
    config.InitConfig(kDevice);  // a new dongle: defaults
    return true;
}

bool CTWRestore::TakeUserInfo() {
    try {
        CConfigMgr& config = m_site.config;
        const bool connected = m_site.device.Device_Connect() == 0;
        if (connected && takeConfiguration()) {
            SetRunValue(false, {}, tw::Utf8FromWide(m_settings.Value(kName, L"Execute")), m_site.entries);
            if (m_bUserBackup) {
                const bool backupsKept = m_keptPcCopies &&
                                         std::filesystem::exists(IKeyMap::GetKeymapWinFileName(kDevice)) &&
                                         std::filesystem::exists(IKeyMap::GetKeymapMacFileName(kDevice));
                if (!backupsKept) {
                    const auto map = CKeyMapU::create(config.GetConfigValueSZ(kDevice, SYSTEM_KeyMapVer),
                                                      m_site.memory, config, m_site.notice, m_site.language);
                    if (const std::int32_t r = map ? map->Backup(kDevice) : IKeyMap::kErrFailed)
                        CLog::getInstance().print(__FILE__, __LINE__,
                                                  "%z2[WARNING] Key-map backup failed (0x%08x).\n", r);
                }
                config.SetConfigValue(kDevice, SYSTEM_PrevVersion,
                                      config.GetConfigValueSZ(kDevice, SYSTEM_Version));
            } else {
                for (int i = 0; i < kOpenDates; ++i)
                    m_openDates[i] = config.GetConfigValueSZ(kDevice, configKey(SYSTEM_OpenDate1, i));
            }
        }
        if (connected) closeDongle();
    } catch (const std::exception& error) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z1[ERROR] Taking the user's data failed: %s\n",
                                  error.what());
    }
    return true;
}

bool CTWRestore::RestoreUserInfo() {
    std::int32_t status = 0;
    try {
        if (m_site.device.Device_Connect() != 0) return false;
        if (!m_site.memory.RefreshMemInfo(kDevice)) {
            closeDongle();
            return false;
        }
        if (!IsSkipLog() && m_statistics.IsConnected()) recordStatistics();
        status = restoreUserData();
        closeDongle();
    } catch (const std::exception& error) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z1[ERROR] Restoring the user's data failed: %s\n",
                                  error.what());
        status = CConfigMgr::kErrFailed;
    }
    if (status >= 0) return true;
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(status));
    m_site.notice.show(tw::sys::IUserNotice::Kind::Error, CLog::getInstance().title(), text);
    return false;
}

void CTWRestore::recordStatistics() {
    const std::string previous =
        tw::Utf8FromWide(m_site.config.GetConfigValueSZ(kDevice, SYSTEM_PrevVersion));
    m_statistics.Record(m_bUserBackup, previous, CUpdateStatistics::Today());
}

std::int32_t CTWRestore::restoreUserData() {
    CConfigMgr& config = m_site.config;
    if (!m_bUserBackup) {
        if (!config.Config_MakeDefault(kDevice))
            CLog::getInstance().print(__FILE__, __LINE__,
                                      "%z4[INFO] Failed to make a default config file.\n");
        for (int i = 0; i < kOpenDates; ++i)
            config.SetConfigValue(kDevice, configKey(SYSTEM_OpenDate1, i), m_openDates[i]);
        return config.UpdateConfig(kDevice, true);
    }
    if (const std::int32_t r = config.LoadConfigFromFile(kDevice)) return r;
    const auto map = CKeyMapU::create(config.GetConfigValueSZ(kDevice, SYSTEM_KeyMapVer), m_site.memory,
                                      config, m_site.notice, m_site.language);
    if (!map) return IKeyMap::kErrFailed;
    if (const std::int32_t r = map->Restore(kDevice)) return r;
    if (const std::int32_t r = upgradeOlderData(*map)) return r;
    const auto function = static_cast<DEVFUNC>(config.GetConfigValueDW(kDevice, SYSTEM_DeviceFunc));
    if (function != 1) {
        if (const std::int32_t r = m_site.manager.ChangeROMProc(kDevice, function, {})) return r;
    }
    if (const std::int32_t r = writeIdentity()) return r;
    return config.UpdateConfig(kDevice, true);
}

std::int32_t CTWRestore::upgradeOlderData(IKeyMap& map) {
    CConfigMgr& config = m_site.config;
    CLog& log = CLog::getInstance();
    if (config.GetConfigValueSZ(kDevice, SYSTEM_KeyMapVer).empty()) {
        if (const std::int32_t r =
                UpgradeKeyMapV10(kDevice, m_site.memory, config, m_site.notice, m_site.language))
            return r;
        config.SetConfigValue(kDevice, SYSTEM_KeyMapVer, std::wstring_view(L"2.0"));
    }
    const auto version = VersionNumber(config.GetConfigValueSZ(kDevice, SYSTEM_Version));
    if (!version) {
        // No version: a restore has run since the agent last started, and it brought the data up to date.
        log.print(__FILE__, __LINE__,
                  "%z4[INFO] No program version recorded: the data are taken as current.\n");
        return 0;
    }
    if (*version < kSwappedFunctionsBefore) {
        const std::uint32_t function = config.GetConfigValueDW(kDevice, SYSTEM_DeviceFunc);
        if (function == 1 || function == 2) config.SetConfigValue(kDevice, SYSTEM_DeviceFunc, 3 - function);
    }
    if (*version < kAutoPathWasProgramBefore && IsAutoStartRegistered(m_site.entries)) {
        const std::wstring path = config.GetConfigValueSZ(kDevice, SYSTEM_AutoPath);
        if (const auto slash = path.rfind(L'/'); slash != std::wstring::npos)
            config.SetConfigValue(kDevice, SYSTEM_AutoPath, std::wstring_view(path).substr(0, slash));
    }
    if (*version < kKeyMapClearedBefore) {
        if (const std::int32_t r = map.Clear(kDevice))
            log.print(__FILE__, __LINE__, "%z2[WARNING] The old key map could not be cleared (0x%08x).\n", r);
    }
    return 0;
}

std::int32_t CTWRestore::writeIdentity() {
    CConfigMgr& config = m_site.config;
    const std::string name =
        CutUtf8(tw::Utf8FromWide(config.GetConfigValueSZ(kDevice, SYSTEM_DeviceName)), kNameBytes);
    std::uint8_t field[kNameBytes + 1] = {};
    std::copy(name.begin(), name.end(), field);
    if (const std::int32_t r = m_site.manager.ChangeDeviceName(kDevice, field, sizeof field)) return r;
    if (const std::int32_t r = m_site.manager.GetMacAddress(kDevice, m_addr)) return r;
    config.SetConfigValue(kDevice, SYSTEM_DeviceMac, CConfigMgr::convertBYTE2Mac(m_addr));
    config.SetConfigValue(kDevice, SYSTEM_Version, std::wstring_view());
    return 0;
}

void CTWRestore::copyName(const wchar_t* key, char16_t* buffer) const {
    std::fill(buffer, buffer + kNameUnits, u'\0');
    const std::u16string text = tw::Utf16FromUtf8(tw::Utf8FromWide(m_settings.Value(kName, key)));
    std::size_t count = std::min(text.size(), kNameUnits - 1);
    // A character of two units is not split.
    if (count > 0 && count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] < 0xDC00) --count;
    std::copy_n(text.begin(), count, buffer);
}

void CTWRestore::GetBluetoothName(char16_t* buffer) {
    copyName(L"Bluetooth", buffer);
}

void CTWRestore::GetVolumeName(char16_t* buffer) {
    copyName(L"Volume", buffer);
}

void CTWRestore::GetExecuteName(char16_t* buffer) {
    copyName(L"Execute", buffer);
}

bool CTWRestore::IsAutoExec() {
    return m_settings.IsOn(kCommon, L"AutoExec");
}

bool CTWRestore::IsSkipLog() {
    return m_settings.IsOn(kCommon, L"SkipLog");
}
