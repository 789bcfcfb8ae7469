#include "agent/core/connection/CHookMgr.h"

#include "agent/core/connection/CPollingState.h"
#include "agent/core/hotkeys/IHotkeySet.h"
#include "lib/base/CLog.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigMgr.h"

namespace {

int configuredClients(CConfigMgr& config, std::uint16_t dongle) {
    int count = 0;
    for (int s = 0; s < CHookMgr::kClientSlots; ++s) {
        count += config.GetConfigValueSZ(dongle, configKey(HOTKEY_Client1, s)).empty() ? 0 : 1;
    }
    return count;
}

}  // namespace

CHookMgr::CHookMgr(const AgentContext& context)
    : m_context(context), m_polling(std::make_unique<CPollingState>(*this, context.trans, context.clock)) {}

CHookMgr::~CHookMgr() {
    StopPolling();
}

bool CHookMgr::SetMainWindow(tw::msg::QueueId window) {
    m_window.store(window, std::memory_order_relaxed);
    m_pollingEnabled.store(true, std::memory_order_relaxed);
    if (!m_context.pollingThread || m_polling->Start()) {
        return true;
    }
    m_pollingEnabled.store(false, std::memory_order_relaxed);
    return false;
}

void CHookMgr::StopPolling() {
    m_pollingEnabled.store(false, std::memory_order_relaxed);
    m_polling->Stop();
}

void CHookMgr::AddDevice(std::uint16_t dongle) {
    if (!valid(dongle)) {
        return;
    }
    DongleState& d = m_dongles[dongle];
    d.connState.store(kStateDisconnected, std::memory_order_relaxed);
    d.handledState.store(kStateDisconnected, std::memory_order_relaxed);
    d.lamps.store(8, std::memory_order_relaxed);
}

std::uint32_t CHookMgr::ConnState(std::uint16_t dongle) const {
    return valid(dongle) ? m_dongles[dongle].connState.load(std::memory_order_relaxed) : kStateNone;
}

std::uint32_t CHookMgr::HandledState(std::uint16_t dongle) const {
    return valid(dongle) ? m_dongles[dongle].handledState.load(std::memory_order_relaxed) : kStateNone;
}

std::uint32_t CHookMgr::ClientLamps(std::uint16_t dongle) const {
    return valid(dongle) ? m_dongles[dongle].lamps.load(std::memory_order_relaxed) : 0;
}

void CHookMgr::StoreRecord(std::uint16_t dongle, const BTState& record) {
    if (valid(dongle)) {
        m_dongles[dongle].pairedCount.store(record.wPairCount, std::memory_order_relaxed);
    }
}

std::uint16_t CHookMgr::PairedCount(std::uint16_t dongle) const {
    return valid(dongle) ? m_dongles[dongle].pairedCount.load(std::memory_order_relaxed) : 0;
}

void CHookMgr::StoreConnState(std::uint16_t dongle, std::uint32_t state, std::uint32_t lamps) {
    if (valid(dongle)) {
        m_dongles[dongle].connState.store(state, std::memory_order_relaxed);
        m_dongles[dongle].lamps.store(lamps, std::memory_order_relaxed);
    }
}

void CHookMgr::SetHandledState(std::uint16_t dongle, std::uint32_t state) {
    if (valid(dongle)) {
        m_dongles[dongle].handledState.store(state, std::memory_order_relaxed);
    }
}

CHookMgr::ClientEntry CHookMgr::ClientEntryOf(std::uint16_t dongle, std::uint16_t slot) const {
    if (!valid(dongle) || slot >= kClientSlots) {
        return {};
    }
    std::lock_guard guard(m_displayLock);
    return m_dongles[dongle].clients[slot];
}

std::optional<std::uint16_t> CHookMgr::SlotOf(std::uint16_t dongle, const BDAddr& address) const {
    if (!valid(dongle)) {
        return std::nullopt;
    }
    std::lock_guard guard(m_displayLock);
    const auto& clients = m_dongles[dongle].clients;
    for (std::uint16_t slot = 0; slot < kClientSlots; ++slot) {
        if (!clients[slot].hotkey.empty() && clients[slot].address == address) {
            return slot;
        }
    }
    return std::nullopt;
}

std::int32_t CHookMgr::SyncPairingInfo(std::uint16_t dongle) {
    if (!valid(dongle)) {
        return CBCMMgr::kErrFailed;
    }
    CLog& log = CLog::getInstance();
    log.print(__FILE__, __LINE__, "%z4[INFO] Sync Pairing info. between device and config.");
    CConfigMgr& config = m_context.config;
    const int before = configuredClients(config, dongle);
    const std::int32_t r = m_context.bcm.SyncPairedDevice(dongle);
    if (r < 0) {
        log.print(__FILE__, __LINE__, "%z6[DEBUG1] Sync of the pairing information failed: 0x%08x\n", r);
    }
    // The configuration's slots now follow the dongle's pairing list (or, after a failure, stay as they
    // were); the entries take them over.
    {
        std::lock_guard guard(m_displayLock);
        for (int s = 0; s < kClientSlots; ++s) {
            ClientEntry& entry = m_dongles[dongle].clients[s];
            entry = {};
            entry.hotkey = config.GetConfigValueSZ(dongle, configKey(HOTKEY_Client1, s));
            if (entry.hotkey.empty()) {
                continue;
            }
            entry.name = config.GetConfigValueSZ(dongle, configKey(HOTKEY_Alias1, s));
            CConfigMgr::convertMac2Byte(config.GetConfigValueSZ(dongle, configKey(HOTKEY_BDAddr1, s)),
                                        entry.address);
            entry.spcKeyGroup = config.GetConfigValueDW(dongle, configKey(HOTKEY_SpcKeyGroup1, s));
        }
    }
    if (before != configuredClients(config, dongle) && m_hotkeys != nullptr) {
        m_hotkeys->RegisterAll();
    }
    return r;
}

