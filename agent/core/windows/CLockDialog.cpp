#include "agent/core/windows/CLockDialog.h"

#include <pthread.h>

#include <system_error>

#include "agent/core/AgentMessages.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/forwarding/CForwardingSession.h"
#include "agent/core/forwarding/CLockKey.h"
#include "agent/core/windows/SettingsStrings.h"
#include "lib/base/LangLibrary.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/IClock.h"

namespace str = tw::agent::str;

CLockDialog::CLockDialog(const AgentContext& context, const CHookMgr& hooks, const CForwardingSession& session,
                         std::unique_ptr<ILockStateView> view)
    : m_context(context),
      m_hooks(hooks),
      m_session(session),
      m_lockKeys(context),
      m_view(std::move(view)),
      m_waiter(context.clock.createWaiter()) {
    if (!m_view) {
        return;
    }
    const std::string off = m_context.language.getString(str::kLockOff);
    m_view->setCaptions({m_context.language.getString(str::kNumLockCaption),
                         m_context.language.getString(str::kCapsLockCaption),
                         m_context.language.getString(str::kScrollLockCaption)});
    m_view->setValues({off, off, off});
}

CLockDialog::~CLockDialog() {
    m_stop.store(true);
    m_waiter->wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CLockDialog::Start() {
    if (m_thread.joinable()) {
        return true;
    }
    try {
        m_thread = std::thread([this] {
            pthread_setname_np(pthread_self(), "tw-lock-keys");
            run();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CLockDialog::run() {
    auto wait = [this](std::chrono::milliseconds period) {
        const auto deadline = m_context.clock.now() + period;
        while (!m_stop.load() && m_context.clock.now() < deadline) {
            m_waiter->waitUntil(deadline);
        }
        return !m_stop.load();
    };
    if (!wait(kFirstCycle)) {
        return;
    }
    while (wait(kPeriod)) {
        Cycle();
    }
}

void CLockDialog::Cycle() {
    if (!m_hooks.IsDevicePollingEnabled() || m_session.IsLocal()) {
        return;
    }
    const std::uint16_t dongle = m_session.CurrentDongle();
    if (m_hooks.ConnState(dongle) != CHookMgr::kStateConnected) {
        return;
    }
    m_lockKeys.Synchronise(dongle);
    const std::uint32_t lamps = m_hooks.ClientLamps(dongle);
    {
        std::lock_guard guard(m_labelLock);
        for (int label : {kNumLabel, kCapsLabel, kScrollLabel}) {
            m_labels[label] = (lamps & (1u << label)) ? "ON" : "OFF";
        }
    }
    m_context.runtime.post(m_hooks.MainWindow(), tw::agent::UM_LOCK_LABELS);
}

void CLockDialog::ShowLabels() {
    const std::array<std::string, 3> labels = Labels();
    if (!m_view || labels[kNumLabel].empty()) {
        return;
    }
    std::array<std::string, 3> texts;
    for (std::size_t label = 0; label < labels.size(); ++label) {
        texts[label] = m_context.language.getString(labels[label] == "ON" ? str::kLockOn : str::kLockOff);
    }
    m_view->setValues(texts);
}

void CLockDialog::Hide() {
    if (m_view) {
        m_view->hide();
    }
}

std::array<std::string, 3> CLockDialog::Labels() const {
    std::lock_guard guard(m_labelLock);
    return m_labels;
}
