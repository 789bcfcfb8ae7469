#include "agent/core/connection/CPollingState.h"

#include <pthread.h>

#include <system_error>

#include "agent/core/connection/CHookMgr.h"
#include "agent/core/connection/IConnectionListener.h"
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

void CPollingState::Post(std::function<void()> job) {
    {
        std::lock_guard lock(m_jobLock);
        m_jobs.push_back(std::move(job));
    }
    m_waiter->wake();
}

int CPollingState::RunJobs() {
    for (int run = 0;; ++run) {
        std::function<void()> job;
        {
            std::lock_guard lock(m_jobLock);
            if (m_jobs.empty()) {
                return run;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

void CPollingState::run() {
    pthread_setname_np(pthread_self(), "tw-polling");
    auto next = m_clock.now() + kPeriod;
    while (m_hooks.IsPollingEnabled()) {
        m_waiter->waitUntil(next);
        if (!m_hooks.IsPollingEnabled()) {
            break;
        }
        RunJobs();
        if (m_clock.now() >= next) {
            if (m_hooks.IsDevicePollingEnabled()) {
                Cycle();
            }
            next = m_clock.now() + kPeriod;
        }
    }
}

void CPollingState::Cycle() {
    RunJobs();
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
        report(j, now);
    }
}

// Every state is handled once: a connectable dongle that was never connected is not told again in every
// cycle, nor is a dongle that reports no connection information.
void CPollingState::report(std::uint16_t dongle, std::uint32_t state) {
    CLog& log = CLog::getInstance();
    log.print(__FILE__, __LINE__, "%z5[DEBUG] Change Connection State: 0x%04X!\n", state);
    BDAddr address{};
    switch (state) {
        case CHookMgr::kStateConnected: {
            log.print(__FILE__, __LINE__, "%z4######### Connected ###########\n");
            const std::int32_t r = m_trans.Device_GetNowBDAddr(dongle, address);
            if (r != 0) {
                if (r < 0) {
                    log.print(__FILE__, __LINE__, "%z4[INFO] Error Code : 0x%08x.", r);
                }
                return;  // handled again in the next cycle
            }
            break;
        }
        case CHookMgr::kStateConnectable:
            log.print(__FILE__, __LINE__, "%z4######### Connectable ###########\n");
            break;
        case CHookMgr::kStateDisconnected:
            log.print(__FILE__, __LINE__, "%z4######### Dis-Connected ###########\n");
            break;
        default:
            break;
    }
    m_hooks.SetHandledState(dongle, state);
    if (m_listener != nullptr) {
        m_listener->OnConnectionChange(dongle, state, address);
    }
}

std::int32_t CPollingState::Connect(std::uint16_t dongle, const std::optional<BDAddr>& address) {
    std::int32_t r = 0;
    if (m_hooks.ConnState(dongle) == CHookMgr::kStateConnected) {
        r = m_trans.Device_CommDisc(dongle);
    }
    if (r == 0) {
        r = m_trans.Device_CommConn(dongle, address ? &*address : nullptr);
    }
    return r;
}

CPollingState::Learnt CPollingState::Learn(std::uint16_t dongle, const std::optional<Learnt>& expected) {
    Learnt learnt = expected.value_or(Learnt{m_hooks.ConnState(dongle), {}});
    BTState record;
    if (m_trans.Device_GetState(dongle, record) == 0) {
        m_hooks.StoreRecord(dongle, record);
        if (!Settling(record.wBcmStat)) {
            learnt.state = record.wBcmStat & 0x3;
            BDAddr address{};
            if (learnt.state == CHookMgr::kStateConnected && m_trans.Device_GetNowBDAddr(dongle, address) == 0) {
                learnt.address = address;
            }
        }
        m_hooks.StoreConnState(dongle, learnt.state, record.wLedStat & 0x7);
    } else {
        m_hooks.StoreConnState(dongle, learnt.state, m_hooks.ClientLamps(dongle));
    }
    m_hooks.SetHandledState(dongle, learnt.state);
    return learnt;
}
