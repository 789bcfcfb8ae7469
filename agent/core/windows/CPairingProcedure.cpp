#include "agent/core/windows/CPairingProcedure.h"

#include "agent/core/connection/CHookMgr.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/Utf8Text.h"
#include "lib/device/HIDTrans.h"
#include "lib/device/PinKeys.h"

using namespace tw::agent;

CPairingProcedure::CPairingProcedure(const WindowHost& host, MainWindow main)
    : m_host(host), m_main(std::move(main)), m_pin(host) {}

void CPairingProcedure::RunPin(std::uint16_t dongle) {
    const std::optional<std::string> pin = m_pin.DoModal();
    if (!pin) {
        // A client that connected while the window was open keeps its connection.
        if (m_host.hookMgr.ConnState(dongle) == CHookMgr::kStateConnected) return;
        CancelPairing(dongle);
        return;
    }
    SendPin(dongle, *pin);
    m_main.displayConnection(dongle, CHookMgr::kStatePinEntered);
    m_host.hookMgr.SetPinEntered(true);
    m_main.startCountdownTimer();
}

void CPairingProcedure::SendPin(std::uint16_t dongle, const std::string& pin) {
    SendPinKeys(m_host.context.trans, dongle, tw::Utf16FromUtf8(pin));
}

void CPairingProcedure::CancelPairing(std::uint16_t dongle) {
    m_host.hookMgr.SetPinEntered(false);
    // The pairing is over: a client that connects later is no new client.
    m_host.hookMgr.SetPairingPending(false);
    m_host.views.showNotice(m_host.Text(str::kCancellingPairing), 0);
    m_main.endPairing();
    CHIDTrans& trans = m_host.context.trans;
    trans.Device_PowerOn(dongle);
    BTState state;
    if (trans.Device_GetState(dongle, state) == 0) m_main.displayConnection(dongle, state.wBcmStat & 0x3);
    m_host.views.closeNotice();
}

int CPairingProcedure::RunCountdown(std::uint16_t dongle) {
    CProgDlg countdown(m_host, dongle);
    m_countdown = &countdown;
    const int result = countdown.DoModal();
    m_countdown = nullptr;
    if (result != IDOK) m_host.hookMgr.SetPairingPending(false);
    return result;
}

void CPairingProcedure::CloseWindows() {
    m_pin.Close();
    if (m_countdown != nullptr) m_countdown->Close(IDOK);
}
