#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sys/IClock.h"
#include "sim/SimDisk.h"
#include "sim/SimEeprom.h"
#include "sim/SimFaults.h"
#include "sim/SimFlash.h"
#include "sim/SimModule.h"
#include "sim/SimOptions.h"

namespace tw::sim {

class SimFirmware;
struct SimHardware;

// One virtual dongle: its firmware (the 2.x or 1.x HID face), serial flash, module EEPROM, Bluetooth
// module with its clients, and fault script. Tests reach every part directly for scenarios and
// assertions; the product reaches it only through the HID port (SimBus::hidPort).
//
// Time: the firmware answers a request at once, in virtual time. A 2.x reply is queued as an input report
// with its arrival time (now, or later under a Delay fault); a read that finds no reply due waits on the
// clock port until a queued reply arrives or its timeout passes, so on a fake clock a read with no reply
// coming advances the clock by its timeout, instantly. The module's start and the settling of a connection
// are virtual-time deadlines too.
//
// Thread contract: one recursive lock per dongle guards every part; each public call of the dongle and of
// its parts takes it, so product threads, test threads and the daemon may call in at once. Waits on the
// clock happen outside the lock.
class SimDongle {
public:
    // The dongle's HID interfaces in enumeration order: the command interface is the last one; the others
    // (keyboard, mouse) take no feature reports and never answer, so they fail the signature exchange.
    enum class Interface { Keyboard = 0, Mouse = 1, Command = 2 };
    static constexpr int kInterfaceCount = 3;

    SimDongle(sys::IClock& clock, DongleOptions options);
    ~SimDongle();
    SimDongle(const SimDongle&) = delete;
    SimDongle& operator=(const SimDongle&) = delete;

    InterfaceVersion version() const { return m_options.version; }
    const DongleOptions& options() const { return m_options; }
    SimFlash& flash() { return m_flash; }
    SimEeprom& eeprom() { return m_eeprom; }
    SimModule& module() { return m_module; }
    SimFaults& faults() { return m_faults; }
    // The USB disk of a 1.x dongle (a 2.x dongle has none: it never holds a medium).
    SimDisk& disk() { return m_disk; }

    // Unplug makes every open handle fail for good and hides the interfaces; replug presents them again
    // under new paths, with the firmware freshly started (flash and EEPROM keep their bytes).
    void unplug();
    void replug();
    // Called, with the dongle's lock held, after each unplug and re-plug. One listener; an empty function
    // removes it.
    void onPlugChange(std::function<void()> listener);
    // Not const: asking may find that a scripted re-plug time has come.
    bool plugged();
    std::uint32_t generation();  // counts the plug-ins; part of every interface path

    // True between a 2.x serial-flash access command (1.x: the disk's command window or mailbox) and the
    // next restart.
    bool flashAccessOpen() const;
    // How a 1.x dongle presents its USB disk now, as its disk commands set it (the 1.4 mailbox counts as
    // the command window); None on a 2.x dongle or while unplugged.
    enum class DiskMedia { None, Volume, CommandWindow };
    DiskMedia diskMedia();
    // The last 256 reports the command interface received (report-ID byte first), oldest first.
    std::vector<std::vector<std::uint8_t>> receivedReports() const;
    void clearReceivedReports();

    // --- The HID side, used by SimBus. Results as in tw::hid::IHidDevice. ---
    using LocalHandle = std::uint64_t;
    LocalHandle openInterface(Interface which);  // 0 when unplugged
    void closeInterface(LocalHandle handle);
    int sendFeatureReport(LocalHandle handle, const std::uint8_t* data, std::size_t length);
    int getFeatureReport(LocalHandle handle, std::uint8_t* data, std::size_t length);
    int writeOutputReport(LocalHandle handle, const std::uint8_t* data, std::size_t length);
    int readInputReport(LocalHandle handle, std::uint8_t* data, std::size_t length, int timeoutMs);

private:
    struct Report {
        std::vector<std::uint8_t> bytes;
        sys::IClock::TimePoint due;
    };
    struct OpenHandle {
        Interface which;
        std::uint32_t generation;
        std::deque<Report> queue;
    };
    OpenHandle* live(LocalHandle handle);
    void deliver(std::vector<std::uint8_t> report, sys::IClock::TimePoint due);
    int transfer(LocalHandle handle, const std::uint8_t* data, std::size_t length, bool output);
    void powerUp();
    // An unplug fault with a re-plug time puts the dongle back once that time has come.
    void replugWhenDue();

    mutable std::recursive_mutex m_lock;
    sys::IClock& m_clock;
    DongleOptions m_options;
    std::vector<std::uint8_t> m_ownFlash;
    std::vector<std::uint8_t> m_ownEeprom;
    SimFlash m_flash;
    SimEeprom m_eeprom;
    SimModule m_module;
    SimFaults m_faults;
    SimDisk m_disk;
    std::unique_ptr<SimHardware> m_hardware;
    std::unique_ptr<SimFirmware> m_firmware;
    bool m_plugged = true;
    std::optional<sys::IClock::TimePoint> m_replugAt;
    std::uint32_t m_generation = 1;
    LocalHandle m_nextHandle = 1;
    std::map<LocalHandle, OpenHandle> m_handles;
    std::deque<std::vector<std::uint8_t>> m_received;
    std::function<void()> m_plugListener;
};

}  // namespace tw::sim
