#include "agent/core/connection/CPollingState.h"

#include <pthread.h>

#include <system_error>

#include "agent/core/connection/CHookMgr.h"
#include "lib/base/CLog.h"
#include "lib/device/HIDTrans.h"
#include "platform/sys/IClock.h"

namespace {

constexpr std::uint32_t kDebugLineEvery = 12;

}  // namespace

CPollingState::CPollingState(CHookMgr& hooks, CHIDTrans& trans, tw::sys::IClock& clock)
    : m_hooks(hooks), m_trans(trans), m_clock(clock), m_waiter(clock.createWaiter()) {}

CPollingState::~CPollingState() {
    Stop();
}

bool CPollingState::Start() {
    if (m_thread.joinable()) {
        return true;
    }
    try {
        m_thread = std::thread(&CPollingState::run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CPollingState::Stop() {
    m_waiter->wake();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
}

bool CPollingState::pause(std::chrono::milliseconds period) {
    m_waiter->waitUntil(m_clock.now() + period);
    return m_hooks.IsPollingEnabled();
}

void CPollingState::run() {
    pthread_setname_np(pthread_self(), "tw-polling");
    while (pause(kPeriod)) {
        if (m_hooks.IsDevicePollingEnabled()) {
            Cycle();
        }
    }
}

void CPollingState::Cycle() {
    CLog& log = CLog::getInstance();
    for (std::uint16_t j = 0; j < m_trans.Device_Count() && j < CHookMgr::kMaxDongles; ++j) {
        if (++m_visits % kDebugLineEvery == 0) {
            log.print(__FILE__, __LINE__, "%z6[DEBUG1] Enable polling!");
        }
        BTState state;
        const std::int32_t r = m_trans.Device_GetState(j, state);
        if (r < 0) {
            log.print(__FILE__, __LINE__, "%z4[INFO] Error - UpdateDevState() : 0x%08x.", r);
            m_clock.sleepFor(kErrorPause);
        }
        if (r != 0) {
            continue;
        }
        m_hooks.StoreRecord(j, state);
        if (!Settling(state.wBcmStat)) {
            m_hooks.StoreConnState(j, state.wBcmStat & 0x3, state.wLedStat & 0x7);
        }
        const std::uint32_t now = m_hooks.ConnState(j);
        const std::uint32_t handled = m_hooks.HandledState(j);
        if (now == handled) {
            continue;
        }
        if (!ModuleSound(state.wBcmStat)) {
            log.print(__FILE__, __LINE__, "%z4[BCM Error] BCM does NOT work correctly. [wBcmStat:0x%x\n",
                      state.wBcmStat);
            continue;
        }
        log.print(__FILE__, __LINE__, "%z4[DEBUG] Change conn-mode:%d -> %d\n", handled, now);
        m_hooks.HandleStateChange(j, now);
    }
}
