#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "lib/flash/FlashLayout.h"
#include "lib/device/HIDTrans.h"
#include "lib/flash/TkAccessMemory.h"

class CConfigMgr;
class IdentityFile;

// Procedures on the Bluetooth module built on the device operations and the flash layout: stop and start
// it around EEPROM access, rename the dongle, read its address, back up and restore that identity, switch
// its device function, patch and read configuration images, and read raw flash. Results are 0 or a code;
// the device operations' codes pass through.
//
// Some procedures also keep the attached configuration store in step: the restored address as "DeviceMac",
// the new function as "DeviceFunc", and the client list.
//
// Threads: no lock; one thread at a time. The waits sleep on the process clock.
class CBCMMgr {
public:
    static constexpr std::int32_t kErrFailed = static_cast<std::int32_t>(0x80000000);
    static constexpr std::uint32_t kNameSize = 16;
    // The module keeps at most this many paired clients.
    static constexpr std::uint16_t kMaxPairings = 8;

    static CBCMMgr& getInstance();

    // The configuration store the procedures below keep in step (the process's manager has the process's
    // store). Without one they leave the configuration alone, and those that need it fail. The store reads
    // the dongle's address through this manager from then on.
    void attachConfig(CConfigMgr& config);

    CBCMMgr(CHIDTrans& device, CTkAccMem& memory) : m_device(device), m_memory(memory) {}
    CBCMMgr(const CBCMMgr&) = delete;
    CBCMMgr& operator=(const CBCMMgr&) = delete;

    // The module held in reset with EEPROM access on, and back. Starting always lets the module run, also
    // when EEPROM access could not be switched off, and waits until the module reports running; the result
    // is the first failure.
    std::int32_t BCM_StopService(std::uint16_t index);
    std::int32_t BCM_StartService(std::uint16_t index);
    // Both restart the module whatever became of the EEPROM access: kErrFailed when the name could not be
    // written (or the address read), else the restart's result.
    std::int32_t ChangeDeviceName(std::uint16_t index, const std::uint8_t* name, std::uint32_t length);
    std::int32_t GetMacAddress(std::uint16_t index, BDAddr& addr);
    // Runs `read`, which only reads the module's EEPROM, with EEPROM access switched on while the module
    // keeps running and serving its client. A dongle that does not answer that way gets the read inside a
    // stop-service window instead. 0; kErrFailed when the read failed both ways; or the restart's failure.
    std::int32_t ReadEepromWhileRunning(std::uint16_t index, const std::function<bool()>& read);
    // The dongle's own address, read while the module runs where the dongle allows it.
    std::int32_t ReadOwnAddress(std::uint16_t index, BDAddr& addr);
    // Keeps the dongle's own address as "DeviceMac" in the attached configuration (in memory), read from
    // the module only when the configuration holds none: the configuration store recognises its file as
    // this dongle's copy by it.
    std::int32_t RecordDeviceMac(std::uint16_t index);

    // The identity of the device last backed up: a 16-byte name and its BD address.
    std::int32_t BackupBCMInfo(std::uint16_t index);
    std::int32_t RestoreBCMInfo(std::uint16_t index);

    // Loads the module configuration image of another device function into the EEPROM, keeping the
    // dongle's name and giving it a new address (first byte plus one). The module is left off with EEPROM
    // access on when the image copy fails.
    //
    // The identity is kept in the dongle's IdentityFile before the EEPROM is touched and goes into the
    // image before its first page is programmed; the file is removed once the change is done. An EEPROM
    // that holds an image's placeholders (an unassigned address) after a change was cut short takes the
    // identity from that file; without one, nothing is touched and the result is kErrFailed.
    std::int32_t ChangeROMProc(std::uint16_t index, DEVFUNC function, const CTkAccMem::Progress& progress);

    // Patches a configuration image held in memory with a name and an address at the header's fields.
    // kErrFailed, with nothing written, when the image does not hold both fields.
    static std::int32_t ModifyRomInfo(const tw::flash::ROMHEAD& header, std::span<std::uint8_t> image,
                                      std::span<const std::uint8_t> name, const BDAddr& addr);
    // The name field and the byte behind it (at most name.size() bytes and the rest of the field's page),
    // and the address field, from the EEPROM page holding each.
    std::int32_t ExtractDeviceName(std::uint16_t index, const tw::flash::ROMHEAD& header, std::span<std::uint8_t> name);
    std::int32_t ExtractDeviceMac(std::uint16_t index, const tw::flash::ROMHEAD& header, BDAddr& addr);

    // The dongle's half of removing a paired client: unpairs the address and, on success, gives the module
    // 100 ms; the caller then brings its client list into line.
    std::int32_t RemovePairedAddress(std::uint16_t index, const BDAddr& addr);
    // The dongle's pairing list, in the module's order.
    std::int32_t ReadPairedAddresses(std::uint16_t index, std::vector<BDAddr>& addrs);

    // Unpairs the client of configuration slot `slot` (0 to 3) and brings the client list into line. The
    // result is the unpairing's; kErrFailed when the slot holds no address.
    std::int32_t RemovePairedList(std::uint16_t index, std::uint16_t slot);
    // Reorders the configuration's client slots after the dongle's pairing list: a paired client keeps its
    // hotkey, name, address and special-key group; one the configuration lacks gets the first free default
    // hotkey and name; slots beyond the pairings are emptied. Saves when the number of clients changed.
    std::int32_t SyncPairedDevice(std::uint16_t index);

    // length bytes of flash from byte address on; the first failed sector read ends it with its code.
    std::int32_t ReadData(std::uint16_t index, std::uint32_t address, std::uint32_t length, std::uint8_t* data);

private:
    // The backup taken from the identity file, after an interrupted change left the EEPROM without one.
    bool restoreFromFile(const IdentityFile& file);
    std::int32_t extractField(std::uint16_t index, std::uint32_t address, std::uint32_t length,
                              std::span<std::uint8_t> out);

    CHIDTrans& m_device;
    CTkAccMem& m_memory;
    CConfigMgr* m_config = nullptr;
    std::uint8_t m_szName[kNameSize] = {};
    BDAddr m_addr{};
};
