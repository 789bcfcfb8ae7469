#pragma once

#include <atomic>
#include <cstdint>

#include "lib/base/TWDevTypes.h"
#include "lib/device/TWDevice.h"

// The device operations every program uses: connect to the dongles, drive the Bluetooth module, and send
// the key, mouse and consumer-key words the dongle relays to its connected client. Results are signed
// 32-bit: 0 success, negative failure; a failure of the device layer is 0x80000000 OR the set's error.
//
// Threads: any thread may call any operation; the only state is the count and the connected flag, single
// words. The waits between the words of one operation are sleeps on the calling thread's clock port, and
// another thread may send its own words to the same dongle in between.
class CHIDTrans {
public:
    // Results with a meaning of their own.
    static constexpr std::int32_t kNoDevice = 0x00010001;  // Device_Connect found no dongle (not a failure)
    static constexpr std::int32_t kErrDspReset = static_cast<std::int32_t>(0x80010008);
    static constexpr std::int32_t kErrFlush = static_cast<std::int32_t>(0x80010009);
    static constexpr std::int32_t kErrLedConfig = static_cast<std::int32_t>(0x8001000A);
    static constexpr std::int32_t kErrLedControl = static_cast<std::int32_t>(0x8001000B);
    static constexpr std::int32_t kErrModuleNotReady = static_cast<std::int32_t>(0x8001000C);
    static constexpr std::int32_t kErrModuleBit11 = static_cast<std::int32_t>(0x8001000D);
    static constexpr std::int32_t kErrModuleBit10 = static_cast<std::int32_t>(0x8001000E);
    static constexpr std::int32_t kErrDisconnect = static_cast<std::int32_t>(0x8001000F);
    static constexpr std::int32_t kErrConnectedAddr = static_cast<std::int32_t>(0x80010011);
    static constexpr std::int32_t kErrPairedAddr = static_cast<std::int32_t>(0x80010012);
    static constexpr std::int32_t kErrEepEnable = static_cast<std::int32_t>(0x80010014);
    static constexpr std::int32_t kErrEepRead = static_cast<std::int32_t>(0x80010015);
    static constexpr std::int32_t kErrEepProgram = static_cast<std::int32_t>(0x80010016);

    // System hot-key flags taken by the modifier form of Device_FakeKey.
    static constexpr std::uint16_t kHotkeyAlt = 0x0001;
    static constexpr std::uint16_t kHotkeyCtrl = 0x0002;
    static constexpr std::uint16_t kHotkeyShift = 0x0004;
    static constexpr std::uint16_t kHotkeyWin = 0x0008;

    // The process's operations, on the process's device set.
    static CHIDTrans& getInstance();

    explicit CHIDTrans(CTWDevice& devices) : m_devices(devices) {}
    CHIDTrans(const CHIDTrans&) = delete;
    CHIDTrans& operator=(const CHIDTrans&) = delete;

    std::int32_t Device_Connect();
    std::int32_t Device_DisConnect();
    bool Device_IsConnected() const { return m_bConnected.load(std::memory_order_relaxed); }
    std::uint16_t Device_Count() const { return static_cast<std::uint16_t>(m_devices.GetCount()); }
    std::int32_t GetHIDLIB_ErrCode() const { return deviceFailure(); }

    // Raw command and module control.
    std::int32_t Device_TxData(std::uint16_t index, std::uint16_t count, const std::uint16_t* words);
    // Mode 0 holds the module in reset, 1 lets it run.
    std::int32_t Device_Reset(std::uint16_t index, std::uint16_t mode);
    std::int32_t Device_GetState(std::uint16_t index, BTState& state);
    std::int32_t Device_DSP_Reset(std::uint16_t index);
    // Restarts the module and waits about three seconds for it to report running.
    std::int32_t BCM_Reset(std::uint16_t index);
    // The waiting part of BCM_Reset on a module already let go: 0 once it reports running, else the codes
    // of a failed start.
    std::int32_t WaitModuleRunning(std::uint16_t index);
    std::int32_t Device_PowerOn(std::uint16_t index);
    std::int32_t Device_PowerOff(std::uint16_t index);
    std::int32_t Device_Flush(std::uint16_t index);

    // Clients.
    std::int32_t Device_Pairing(std::uint16_t index);
    // A null address reconnects without naming a client.
    std::int32_t Device_CommConn(std::uint16_t index, const BDAddr* addr);
    std::int32_t Device_CommDisc(std::uint16_t index);
    std::int32_t Device_RmBDAddr(std::uint16_t index, const BDAddr* addr);
    std::int32_t Device_GetNowBDAddr(std::uint16_t index, BDAddr& addr);
    std::int32_t Device_GetBDAddr(std::uint16_t index, std::uint16_t slot, BDAddr& addr);
    std::int32_t BCM_SetBDAddr(std::uint16_t index, const BDAddr& addr);

    // LEDs.
    std::int32_t BCM_LEDCnfg(std::uint16_t index, std::uint16_t led, std::uint8_t a, std::uint8_t b);
    std::int32_t Device_LEDConfig(std::uint16_t index);
    std::int32_t BCM_LEDCtrl(std::uint16_t index, std::uint16_t first, std::uint16_t second);
    std::int32_t Device_LEDControl(std::uint16_t index, const std::uint16_t (&values)[2]);

    // Input sent to the client. A word whose reply went missing may still have reached the dongle, so the
    // taps follow every key-down they tried with its key-up, and every release word that failed is tried
    // again (kReleaseAttempts in all): a tap never leaves a key down. The Device_ taps report success
    // regardless; the Tap forms report the first word that failed.
    static constexpr int kReleaseAttempts = 3;
    std::int32_t TxKeyReport(std::uint16_t index, KeyTypeEnum type, std::uint16_t up, std::uint8_t code);
    std::int32_t Device_FakeKey(std::uint16_t index, KeyTypeEnum type, std::uint8_t code);
    // A tap of code with the modifiers of the hot-key flags (kHotkey*) held around it.
    std::int32_t Device_FakeKey(std::uint16_t index, std::uint16_t modifiers, std::uint8_t code);
    std::int32_t TapKey(std::uint16_t index, std::uint16_t modifiers, std::uint8_t code);
    std::int32_t Device_ReleaseModifier(std::uint16_t index, std::uint16_t modifiers);
    std::int32_t TxSpecialKeyReport(std::uint16_t index, std::uint16_t up, std::uint8_t code);
    std::int32_t Device_FakeSpecialKey(std::uint16_t index, std::uint8_t code);
    std::int32_t TapSpecialKey(std::uint16_t index, std::uint8_t code);
    std::int32_t Device_FakeMotion(std::uint16_t index);

    // Serial flash and EEPROM.
    std::int32_t Device_Erase4K(std::uint16_t index, std::uint32_t sector);
    std::int32_t Device_ReadSect(std::uint16_t index, std::uint32_t sector, CTWDevVIf::Sector data);
    std::int32_t Device_ProgSect(std::uint16_t index, std::uint32_t sector, CTWDevVIf::ConstSector data);
    std::int32_t Device_EEP_Enable(std::uint16_t index, std::int8_t enable);
    std::int32_t Device_EEP_ReadPage(std::uint16_t index, std::uint16_t address, CTWDevVIf::Page data);
    std::int32_t Device_EEP_ProgPage(std::uint16_t index, std::uint16_t address, CTWDevVIf::ConstPage data);

private:
    std::int32_t deviceFailure() const { return static_cast<std::int32_t>(0x80000000u | m_devices.GetError()); }
    std::int32_t result(bool ok) const { return ok ? 0 : deviceFailure(); }
    std::int32_t sendWord(std::uint16_t index, std::uint16_t word) { return Device_TxData(index, 1, &word); }
    // Sends what lets go of a key, a modifier or a special key until the dongle takes it; the first failure.
    template <typename Send>
    static std::int32_t release(Send send);
    // send(0) presses, send(1) lets go: down, 10 ms, up (whatever became of the down), 10 ms. The first
    // failure.
    template <typename Send>
    static std::int32_t tap(Send send);
    // The spacing between the words of one operation, on the process clock.
    static void wait(int milliseconds);

    CTWDevice& m_devices;
    std::atomic<bool> m_bConnected{false};
};
