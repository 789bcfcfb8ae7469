#include "lib/device/HIDTrans.h"

#include <chrono>

#include "lib/base/CLog.h"
#include "platform/sys/IClock.h"

CHIDTrans& CHIDTrans::getInstance() {
    static CHIDTrans* const instance = new CHIDTrans(CTWDevice::GetInstance());  // lives until the process ends
    return *instance;
}

void CHIDTrans::wait(int milliseconds) { tw::sys::processClock().sleepFor(std::chrono::milliseconds(milliseconds)); }

std::int32_t CHIDTrans::Device_Connect() {
    if (!m_devices.OpenDevices()) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z1Can't open device. [Error: %d]\n",
                                  static_cast<int>(m_devices.GetError()));
        return kNoDevice;
    }
    if (m_devices.GetCount() == 0) return kNoDevice;
    m_bConnected.store(true, std::memory_order_relaxed);
    return 0;
}

std::int32_t CHIDTrans::Device_DisConnect() {
    m_bConnected.store(false, std::memory_order_relaxed);
    if (m_devices.GetCount() != 0) m_devices.CloseDevices();
    return 0;
}

std::int32_t CHIDTrans::Device_TxData(std::uint16_t index, std::uint16_t count, const std::uint16_t* words) {
    return result(m_devices.BCMTxCommand(index, count, words));
}

std::int32_t CHIDTrans::Device_Reset(std::uint16_t index, std::uint16_t mode) {
    return result(m_devices.BCMReset(index, mode));
}

std::int32_t CHIDTrans::Device_GetState(std::uint16_t index, BTState& state) {
    return result(m_devices.BCMGetStatus(index, state));
}

std::int32_t CHIDTrans::Device_DSP_Reset(std::uint16_t index) {
    return m_devices.DSPReset(index) ? 0 : kErrDspReset;
}

std::int32_t CHIDTrans::BCM_Reset(std::uint16_t index) {
    if (std::int32_t r = Device_Reset(index, 0)) return r;
    wait(10);
    if (std::int32_t r = Device_Reset(index, 1)) return r;
    return WaitModuleRunning(index);
}

std::int32_t CHIDTrans::WaitModuleRunning(std::uint16_t index) {
    BTState state;
    for (int poll = 0; poll < 301; ++poll) {
        wait(10);
        if (std::int32_t r = Device_GetState(index, state)) return r;
        if ((state.wBcmStat & 0xC000) == 0x8000) return 0;
    }
    if (state.wBcmStat & 0x0800) return kErrModuleBit11;
    if (state.wBcmStat & 0x0400) return kErrModuleBit10;
    return kErrModuleNotReady;
}

std::int32_t CHIDTrans::Device_PowerOn(std::uint16_t index) {
    const std::int32_t r = BCM_Reset(index);
    if (r != 0 && r != kErrModuleBit11 && r != kErrModuleBit10) return r;
    return Device_LEDConfig(index);
}

std::int32_t CHIDTrans::Device_PowerOff(std::uint16_t index) {
    const std::int32_t r = Device_Reset(index, 0);
    if (r == 0) wait(5);
    return r;
}

std::int32_t CHIDTrans::Device_Flush(std::uint16_t index) { return sendWord(index, 0x2000) ? kErrFlush : 0; }

std::int32_t CHIDTrans::Device_Pairing(std::uint16_t index) {
    if (std::int32_t r = sendWord(index, 0x23C0)) return r;
    wait(200);
    return sendWord(index, 0x23C1);
}

std::int32_t CHIDTrans::Device_CommConn(std::uint16_t index, const BDAddr* addr) {
    return result(m_devices.BCMConnectHost(index, addr));
}

std::int32_t CHIDTrans::Device_CommDisc(std::uint16_t index) {
    if (m_devices.BCMDisconnect(index)) return 0;
    CLog::getInstance().print(__FILE__, __LINE__, "%z4Error: Device_CommDisc() - 0x%08x\n",
                              static_cast<unsigned>(deviceFailure()));
    return kErrDisconnect;
}

std::int32_t CHIDTrans::Device_RmBDAddr(std::uint16_t index, const BDAddr* addr) {
    return result(m_devices.BCMRemoveHost(index, addr));
}

std::int32_t CHIDTrans::Device_GetNowBDAddr(std::uint16_t index, BDAddr& addr) {
    if (m_devices.BCMGetCnntAddr(index, addr)) return 0;
    CLog::getInstance().print(__FILE__, __LINE__, "%z4Error: Device_GetNowBDAddr() - 0x%08x\n",
                              static_cast<unsigned>(deviceFailure()));
    return kErrConnectedAddr;
}

std::int32_t CHIDTrans::Device_GetBDAddr(std::uint16_t index, std::uint16_t slot, BDAddr& addr) {
    if (m_devices.BCMGetHostAddr(index, slot, addr)) return 0;
    CLog::getInstance().print(__FILE__, __LINE__, "%z4Error: Device_GetBDAddr() - 0x%08x\n",
                              static_cast<unsigned>(deviceFailure()));
    return kErrPairedAddr;
}

std::int32_t CHIDTrans::BCM_SetBDAddr(std::uint16_t index, const BDAddr& addr) {
    for (std::uint16_t i = 0; i < addr.size(); ++i) {
        if (std::int32_t r = sendWord(index, static_cast<std::uint16_t>(0x4000 + i * 0x100 + addr[i]))) return r;
    }
    wait(5);
    return 0;
}

std::int32_t CHIDTrans::BCM_LEDCnfg(std::uint16_t index, std::uint16_t led, std::uint8_t a, std::uint8_t b) {
    const std::uint16_t words[2] = {static_cast<std::uint16_t>(0x3000 + (led & 3) * 0x100 + a),
                                    static_cast<std::uint16_t>(0x3400 + (led & 3) * 0x100 + b)};
    return Device_TxData(index, 2, words) ? kErrLedConfig : 0;
}

std::int32_t CHIDTrans::Device_LEDConfig(std::uint16_t index) {
    struct Setting {
        std::uint8_t a, b;
    };
    static constexpr Setting kSettings[4] = {{0xFF, 0x00}, {0x00, 0xFF}, {0x02, 0x02}, {0x0C, 0x01}};
    for (std::uint16_t led = 0; led < 4; ++led) {
        if (std::int32_t r = BCM_LEDCnfg(index, led, kSettings[led].a, kSettings[led].b)) return r;
    }
    return 0;
}

std::int32_t CHIDTrans::BCM_LEDCtrl(std::uint16_t index, std::uint16_t first, std::uint16_t second) {
    const auto word = static_cast<std::uint16_t>(0x3800 + (second & 0xF) * 0x10 + (first & 0xF));
    return sendWord(index, word) ? kErrLedControl : 0;
}

std::int32_t CHIDTrans::Device_LEDControl(std::uint16_t index, const std::uint16_t (&values)[2]) {
    return BCM_LEDCtrl(index, values[0], values[1]);
}

std::int32_t CHIDTrans::TxKeyReport(std::uint16_t index, KeyTypeEnum type, std::uint16_t up, std::uint8_t code) {
    return sendWord(index, static_cast<std::uint16_t>(0x2400 + type * 0x200 + up * 0x100 + code));
}

template <typename Send>
std::int32_t CHIDTrans::release(Send send) {
    std::int32_t first = 0;
    for (int attempt = 0; attempt < kReleaseAttempts; ++attempt) {
        const std::int32_t r = send();
        if (r == 0) break;
        if (first == 0) first = r;
    }
    return first;
}

template <typename Send>
std::int32_t CHIDTrans::tap(Send send) {
    // A failed down may still have pressed the key: only its reply may have gone missing.
    const std::int32_t down = send(0);
    wait(10);
    const std::int32_t up = release([&] { return send(1); });
    wait(10);
    return down ? down : up;
}

std::int32_t CHIDTrans::Device_FakeKey(std::uint16_t index, KeyTypeEnum type, std::uint8_t code) {
    tap([&](std::uint16_t up) { return TxKeyReport(index, type, up, code); });
    return 0;
}

std::int32_t CHIDTrans::Device_FakeKey(std::uint16_t index, std::uint16_t modifiers, std::uint8_t code) {
    TapKey(index, modifiers, code);
    return 0;
}

std::int32_t CHIDTrans::TapKey(std::uint16_t index, std::uint16_t modifiers, std::uint8_t code) {
    struct Modifier {
        std::uint16_t flag;
        std::uint8_t mask;  // in the HID modifier byte
    };
    static constexpr Modifier kDownOrder[4] = {
        {kHotkeyAlt, 0x04}, {kHotkeyCtrl, 0x01}, {kHotkeyShift, 0x02}, {kHotkeyWin, 0x08}};
    std::int32_t first = 0;
    const auto note = [&](std::int32_t r) {
        if (first == 0) first = r;
    };
    // Every word goes out whatever happened before it, so every release is sent.
    for (const Modifier& m : kDownOrder) {
        if (modifiers & m.flag) {
            note(sendWord(index, 0x2600 | m.mask));
            wait(10);
        }
    }
    note(tap([&](std::uint16_t up) { return TxKeyReport(index, KEY_TYPE_KEY, up, code); }));
    for (int i = 3; i >= 0; --i) {
        if (modifiers & kDownOrder[i].flag) {
            note(release([&] { return sendWord(index, 0x2700 | kDownOrder[i].mask); }));
            wait(10);
        }
    }
    return first;
}

std::int32_t CHIDTrans::Device_ReleaseModifier(std::uint16_t index, std::uint16_t modifiers) {
    static constexpr std::uint16_t kReleases[4][2] = {{0x08, 0x2708}, {0x04, 0x2702}, {0x02, 0x2701}, {0x01, 0x2704}};
    for (const auto& entry : kReleases) {
        // Plain names, not a structured binding: the lambda captures the word (clang 14 cannot capture one).
        const std::uint16_t bit = entry[0];
        const std::uint16_t word = entry[1];
        if (modifiers & bit) {
            release([&] { return sendWord(index, word); });
            wait(10);
        }
    }
    return 0;
}

std::int32_t CHIDTrans::TxSpecialKeyReport(std::uint16_t index, std::uint16_t up, std::uint8_t code) {
    const auto word = static_cast<std::uint16_t>(0x2C00 + up * 0x100 + code);
    const std::int32_t r = sendWord(index, word);
    if (r == 0) CLog::getInstance().print(__FILE__, __LINE__, "%z5Send Special Key: %04x", word);
    return r;
}

std::int32_t CHIDTrans::Device_FakeSpecialKey(std::uint16_t index, std::uint8_t code) {
    TapSpecialKey(index, code);
    return 0;
}

std::int32_t CHIDTrans::TapSpecialKey(std::uint16_t index, std::uint8_t code) {
    return tap([&](std::uint16_t up) { return TxSpecialKeyReport(index, up, code); });
}

std::int32_t CHIDTrans::Device_FakeMotion(std::uint16_t index) {
    static constexpr std::uint16_t kWiggle[4] = {0x0001, 0x1001, 0x0FFF, 0x1FFF};
    for (int i = 0; i < 5; ++i) {
        if (i > 0) wait(100);
        Device_TxData(index, 4, kWiggle);
    }
    return 0;
}

std::int32_t CHIDTrans::Device_Erase4K(std::uint16_t index, std::uint32_t sector) {
    return result(m_devices.SFMEraseSect(index, sector));
}

std::int32_t CHIDTrans::Device_ReadSect(std::uint16_t index, std::uint32_t sector, CTWDevVIf::Sector data) {
    return result(m_devices.SFMReadSect(index, sector, data));
}

std::int32_t CHIDTrans::Device_ProgSect(std::uint16_t index, std::uint32_t sector, CTWDevVIf::ConstSector data) {
    return result(m_devices.SFMProgSect(index, sector, data));
}

std::int32_t CHIDTrans::Device_EEP_Enable(std::uint16_t index, std::int8_t enable) {
    if (m_devices.EEPEnable(index, enable)) return 0;
    CLog::getInstance().print(__FILE__, __LINE__, "%z4[INFO] Error - Device_EEP_Enable() : 0x%08x.",
                              static_cast<unsigned>(deviceFailure()));
    return kErrEepEnable;
}

std::int32_t CHIDTrans::Device_EEP_ReadPage(std::uint16_t index, std::uint16_t address, CTWDevVIf::Page data) {
    if (m_devices.EEPReadPage(index, address, data)) return 0;
    CLog::getInstance().print(__FILE__, __LINE__, "%z4[INFO] Error - Device_EEP_ReadPage() : 0x%08x.",
                              static_cast<unsigned>(deviceFailure()));
    return kErrEepRead;
}

std::int32_t CHIDTrans::Device_EEP_ProgPage(std::uint16_t index, std::uint16_t address,
                                            CTWDevVIf::ConstPage data) {
    if (m_devices.EEPProgPage(index, address, data)) return 0;
    CLog::getInstance().print(__FILE__, __LINE__, "%z4[INFO] Error - Device_EEP_ProgPage() : 0x%08x.",
                              static_cast<unsigned>(deviceFailure()));
    return kErrEepProgram;
}
