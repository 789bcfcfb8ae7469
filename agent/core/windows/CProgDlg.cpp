#include "agent/core/windows/CProgDlg.h"

#include "agent/core/CWindowTimers.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/device/HIDTrans.h"

using namespace tw::agent;

CProgDlg::CProgDlg(const WindowHost& host, std::uint16_t dongle) : m_host(host), m_dongle(dongle) {}

CProgDlg::~CProgDlg() {
    if (m_timer != 0) m_host.timers.Kill(m_timer);
}

int CProgDlg::DoModal() {
    m_view = m_host.views.createProgView(*this);
    m_view->setTexts({m_host.Text(str::kProgressCaption), m_host.Text(str::kProgressPrompt),
                      m_host.Text(str::kStopPairing)});
    m_view->setRange(0, kRange);
    m_position = kStart;
    ShowPosition();
    m_timer = m_host.timers.Start(kStep, [this] { Tick(); });
    const int result = m_view->runModal();
    if (m_timer != 0) m_host.timers.Kill(m_timer);
    m_timer = 0;
    m_view.reset();
    return result;
}

void CProgDlg::Close(int result) {
    if (m_view) m_view->endModal(result);
}

void CProgDlg::Tick() {
    m_timer = 0;
    --m_position;
    ShowPosition();
    if (m_position <= 0) {
        EndPairing();
        return;
    }
    m_timer = m_host.timers.Start(kStep, [this] { Tick(); });
}

void CProgDlg::ShowPosition() {
    m_view->setPosition(m_position);
    m_view->setRemaining(m_host.Text(str::kTimeRemaining) + " " + std::to_string(m_position) + " " +
                         m_host.Text(str::kSeconds));
}

void CProgDlg::OnStop() {
    if (m_timer != 0) m_host.timers.Kill(m_timer);
    m_timer = 0;
    EndPairing();
}

void CProgDlg::EndPairing() {
    m_host.context.trans.Device_PowerOn(m_dongle);
    m_view->endModal(IDCANCEL);
}
