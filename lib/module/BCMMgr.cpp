#include "lib/module/BCMMgr.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "lib/base/BdAddrText.h"
#include "lib/base/CLog.h"
#include "lib/module/IdentityFile.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/sys/IClock.h"

using namespace tw::flash;

namespace {

void waitMs(int milliseconds) { tw::sys::processClock().sleepFor(std::chrono::milliseconds(milliseconds)); }

}  // namespace

CBCMMgr& CBCMMgr::getInstance() {
    static CBCMMgr* const instance = [] {
        auto* manager = new CBCMMgr(CHIDTrans::getInstance(), CTkAccMem::getInstance());  // lives until exit
        manager->attachConfig(CConfigMgr::getInstance());
        return manager;
    }();
    return *instance;
}

void CBCMMgr::attachConfig(CConfigMgr& config) {
    m_config = &config;
    config.setAddressReader([this](std::uint16_t index, BDAddr& addr) { return ReadOwnAddress(index, addr); });
}

std::int32_t CBCMMgr::BCM_StopService(std::uint16_t index) {
    if (std::int32_t r = m_device.Device_Reset(index, 0)) return r;
    waitMs(50);
    const std::int32_t r = m_device.Device_EEP_Enable(index, 1);
    if (r == 0) waitMs(50);
    return r;
}

std::int32_t CBCMMgr::BCM_StartService(std::uint16_t index) {
    // A module left in reset drops its client and every command after; EEPROM access left on does not.
    const std::int32_t disabled = m_device.Device_EEP_Enable(index, 0);
    waitMs(50);
    std::int32_t r = m_device.Device_Reset(index, 1);
    if (r == 0) waitMs(50);
    // Whoever comes next expects a module that runs, not one still starting.
    if (r == 0) r = m_device.WaitModuleRunning(index);
    return r != 0 ? r : disabled;
}

std::int32_t CBCMMgr::ChangeDeviceName(std::uint16_t index, const std::uint8_t* name, std::uint32_t length) {
    BCM_StopService(index);
    const bool written = m_memory.SetDeviceName(index, name, length);
    const std::int32_t started = BCM_StartService(index);
    return written ? started : kErrFailed;
}

std::int32_t CBCMMgr::GetMacAddress(std::uint16_t index, BDAddr& addr) {
    BCM_StopService(index);
    const bool read = m_memory.GetMacAddr(index, addr);
    const std::int32_t started = BCM_StartService(index);
    return read ? started : kErrFailed;
}

std::int32_t CBCMMgr::ReadEepromWhileRunning(std::uint16_t index, const std::function<bool()>& read) {
    const bool enabled = m_device.Device_EEP_Enable(index, 1) == 0;
    const bool done = enabled && read();
    m_device.Device_EEP_Enable(index, 0);
    if (done) return 0;
    BCM_StopService(index);
    const bool readStopped = read();
    const std::int32_t started = BCM_StartService(index);
    return readStopped ? started : kErrFailed;
}

std::int32_t CBCMMgr::ReadOwnAddress(std::uint16_t index, BDAddr& addr) {
    return ReadEepromWhileRunning(index, [&] { return m_memory.GetMacAddr(index, addr); });
}

std::int32_t CBCMMgr::RecordDeviceMac(std::uint16_t index) {
    if (m_config == nullptr) return kErrFailed;
    if (CConfigMgr::dongleAddress(m_config->GetConfigValueSZ(index, SYSTEM_DeviceMac))) return 0;
    BDAddr own{};
    if (std::int32_t r = ReadOwnAddress(index, own)) return r;
    m_config->SetConfigValue(index, SYSTEM_DeviceMac, CConfigMgr::convertBYTE2Mac(own));
    return 0;
}

std::int32_t CBCMMgr::BackupBCMInfo(std::uint16_t index) {
    const bool name = m_memory.GetDeviceName(index, m_szName, kNameSize);
    const bool addr = m_memory.GetMacAddr(index, m_addr);
    return name && addr ? 0 : kErrFailed;
}

std::int32_t CBCMMgr::RestoreBCMInfo(std::uint16_t index) {
    const bool name = m_memory.SetDeviceName(index, m_szName, kNameSize);
    const bool addr = m_memory.SetMacAddr(index, m_addr);
    if (addr && m_config) m_config->SetConfigValue(index, SYSTEM_DeviceMac, CConfigMgr::convertBYTE2Mac(m_addr));
    return name && addr ? 0 : kErrFailed;
}

std::int32_t CBCMMgr::ChangeROMProc(std::uint16_t index, DEVFUNC function, const CTkAccMem::Progress& progress) {
    m_device.Device_PowerOff(index);
    waitMs(100);
    m_device.Device_EEP_Enable(index, 1);
    const IdentityFile file(index);
    // Without this dongle's identity in hand, kept where a change cut short cannot take it, the new image
    // would carry another's, or none: stop before the EEPROM is touched and let the module run again.
    const bool backedUp =
        BackupBCMInfo(index) == 0 && (tw::isAssignedBdAddr(m_addr) || restoreFromFile(file));
    waitMs(100);
    CTkAccMem::Identity identity;
    std::memcpy(identity.name, m_szName, kNameSize);
    identity.addr = m_addr;
    if (!backedUp || !file.Save(identity)) {
        if (backedUp)
            CLog::getInstance().print(__FILE__, __LINE__,
                                      "%z2[WARNING] Cannot keep the dongle's identity on the PC.\n");
        m_device.Device_EEP_Enable(index, 0);
        m_device.Device_PowerOn(index);
        return kErrFailed;
    }
    identity.addr[0] = static_cast<std::uint8_t>(identity.addr[0] + 1);
    if (!m_memory.ChangeBCMRom(index, function, progress, &identity)) return kErrFailed;
    m_addr = identity.addr;
    const bool restored = RestoreBCMInfo(index) == 0;
    m_device.Device_EEP_Enable(index, 0);
    m_device.Device_PowerOn(index);
    if (restored) file.Remove();
    // The module runs the new image now, whatever became of its identity.
    std::int32_t saved = 0;
    if (m_config) {
        m_config->SetConfigValue(index, SYSTEM_DeviceFunc, static_cast<std::uint32_t>(function));
        saved = m_config->UpdateConfig(index, true);
    }
    return restored ? saved : kErrFailed;
}

bool CBCMMgr::restoreFromFile(const IdentityFile& file) {
    CTkAccMem::Identity kept;
    if (!file.Load(kept)) {
        CLog::getInstance().print(
            __FILE__, __LINE__,
            "%z2[WARNING] The module holds no address of its own and the PC kept none.\n");
        return false;
    }
    CLog::getInstance().print(__FILE__, __LINE__,
                              "%z3[NOTE] The module's identity is taken from the PC's copy.\n");
    std::memcpy(m_szName, kept.name, kNameSize);
    m_addr = kept.addr;
    return true;
}

std::int32_t CBCMMgr::ModifyRomInfo(const ROMHEAD& header, std::span<std::uint8_t> image,
                                    std::span<const std::uint8_t> name, const BDAddr& addr) {
    const std::size_t base = header.base & 0xFFFF;
    if (base > image.size()) return kErrFailed;
    return CTkAccMem::PutIdentity(header, name, addr, image.subspan(base)) ? 0 : kErrFailed;
}

std::int32_t CBCMMgr::extractField(std::uint16_t index, std::uint32_t address, std::uint32_t length,
                                   std::span<std::uint8_t> out) {
    std::uint8_t page[tw::dev::kPageSize];
    const auto at = static_cast<std::uint16_t>(address);
    if (std::int32_t r = m_device.Device_EEP_ReadPage(index, at, page)) return r;
    const std::size_t inPage = at & (tw::dev::kPageSize - 1);
    const std::size_t n = std::min({std::size_t{length}, out.size(), tw::dev::kPageSize - inPage});
    std::memcpy(out.data(), page + inPage, n);
    return 0;
}

std::int32_t CBCMMgr::ExtractDeviceName(std::uint16_t index, const ROMHEAD& header, std::span<std::uint8_t> name) {
    return extractField(index, header.nameAt, header.nameLength + 1, name);
}

std::int32_t CBCMMgr::ExtractDeviceMac(std::uint16_t index, const ROMHEAD& header, BDAddr& addr) {
    return extractField(index, header.bdAddrAt, header.bdAddrLength, addr);
}

std::int32_t CBCMMgr::RemovePairedAddress(std::uint16_t index, const BDAddr& addr) {
    const std::int32_t r = m_device.Device_RmBDAddr(index, &addr);
    if (r == 0) waitMs(100);
    return r;
}

std::int32_t CBCMMgr::ReadPairedAddresses(std::uint16_t index, std::vector<BDAddr>& addrs) {
    addrs.clear();
    BTState state;
    if (std::int32_t r = m_device.Device_GetState(index, state)) return r;
    CLog::getInstance().print(__FILE__, __LINE__, "# Count of Pairing in BCM : %d\n", state.wPairCount);
    const std::uint16_t count = std::min(state.wPairCount, kMaxPairings);
    for (std::uint16_t j = 0; j < count; ++j) {
        BDAddr addr;
        if (std::int32_t r = m_device.Device_GetBDAddr(index, j, addr)) return r;
        addrs.push_back(addr);
    }
    return 0;
}

std::int32_t CBCMMgr::ReadData(std::uint16_t index, std::uint32_t address, std::uint32_t length, std::uint8_t* data) {
    std::uint8_t sector[kSectorSize];
    std::uint32_t sectorNumber = address / kSectorSize;
    std::size_t from = address % kSectorSize;
    for (std::uint32_t done = 0; done < length; from = 0, ++sectorNumber) {
        if (std::int32_t r = m_device.Device_ReadSect(index, sectorNumber, sector)) return r;
        const std::uint32_t take = std::min<std::uint32_t>(static_cast<std::uint32_t>(kSectorSize - from), length - done);
        std::memcpy(data + done, sector + from, take);
        done += take;
    }
    return 0;
}

std::int32_t CBCMMgr::RemovePairedList(std::uint16_t index, std::uint16_t slot) {
    BDAddr addr;
    if (m_config == nullptr || slot >= kClientSlots ||
        !CConfigMgr::convertMac2Byte(m_config->GetConfigValueSZ(index, configKey(HOTKEY_BDAddr1, slot)), addr)) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z3[NOTE] Client slot %d holds no address to remove.\n", slot);
        return kErrFailed;
    }
    const std::int32_t r = RemovePairedAddress(index, addr);
    if (r == 0) SyncPairedDevice(index);
    return r;
}

namespace {

struct ClientSlot {
    std::wstring client;  // the hotkey text; empty: the slot is free
    std::wstring alias;
    BDAddr addr{};
    bool hasAddr = false;
    std::uint32_t group = 0;
};

// The first of the default names that no configured client and no slot filled so far uses; the last one
// when all are taken.
std::wstring freeDefault(const wchar_t* (*defaults)(int), std::wstring ClientSlot::*field,
                         const ClientSlot (&configured)[kClientSlots], const ClientSlot* filled, std::size_t count) {
    for (int i = 0; i < kClientSlots; ++i) {
        const std::wstring name = defaults(i);
        const auto uses = [&](const ClientSlot& s) { return s.*field == name; };
        if (std::none_of(std::begin(configured), std::end(configured), uses) &&
            std::none_of(filled, filled + count, uses))
            return name;
    }
    return defaults(kClientSlots - 1);
}

}  // namespace

std::int32_t CBCMMgr::SyncPairedDevice(std::uint16_t index) {
    if (m_config == nullptr) return kErrFailed;
    CConfigMgr& cfg = *m_config;
    ClientSlot configured[kClientSlots];
    int fileCount = 0;
    for (int s = 0; s < kClientSlots; ++s) {
        ClientSlot& slot = configured[s];
        slot.client = cfg.GetConfigValueSZ(index, configKey(HOTKEY_Client1, s));
        if (slot.client.empty()) continue;
        ++fileCount;
        slot.alias = cfg.GetConfigValueSZ(index, configKey(HOTKEY_Alias1, s));
        slot.hasAddr = CConfigMgr::convertMac2Byte(cfg.GetConfigValueSZ(index, configKey(HOTKEY_BDAddr1, s)), slot.addr);
        slot.group = cfg.GetConfigValueDW(index, configKey(HOTKEY_SpcKeyGroup1, s));
    }
    CLog::getInstance().print(__FILE__, __LINE__, "# Count of Pairing in FILE : %d\n", fileCount);

    std::vector<BDAddr> paired;
    if (std::int32_t r = ReadPairedAddresses(index, paired)) return r;
    // The configuration has four client slots; pairings beyond them have no place.
    const std::size_t count = std::min<std::size_t>(paired.size(), kClientSlots);

    ClientSlot ordered[kClientSlots];
    for (std::size_t j = 0; j < count; ++j) {
        const auto match = std::find_if(std::begin(configured), std::end(configured), [&](const ClientSlot& s) {
            return !s.client.empty() && s.hasAddr && s.addr == paired[j];
        });
        if (match != std::end(configured)) {
            ordered[j] = *match;
        } else {
            ordered[j].client =
                freeDefault(&CConfigMgr::getHotkeyClientName, &ClientSlot::client, configured, ordered, j);
            ordered[j].alias = freeDefault(&CConfigMgr::getHotkeyAliasName, &ClientSlot::alias, configured, ordered, j);
        }
        ordered[j].addr = paired[j];
    }
    for (std::size_t s = 0; s < kClientSlots; ++s) {
        const int n = static_cast<int>(s);
        const bool used = s < count;
        cfg.SetConfigValue(index, configKey(HOTKEY_Client1, n), used ? ordered[s].client : std::wstring());
        cfg.SetConfigValue(index, configKey(HOTKEY_Alias1, n), used ? ordered[s].alias : std::wstring());
        cfg.SetConfigValue(index, configKey(HOTKEY_BDAddr1, n),
                           used ? CConfigMgr::convertBYTE2Mac(ordered[s].addr) : std::wstring());
        cfg.SetConfigValue(index, configKey(HOTKEY_SpcKeyGroup1, n), used ? ordered[s].group : 0u);
    }
    if (static_cast<std::size_t>(fileCount) != count) return cfg.UpdateConfig(index, true);
    return 0;
}
