#pragma once

#include <cstdint>
#include <functional>

#include "agent/core/windows/CPinInputDlg.h"
#include "agent/core/windows/CProgDlg.h"
#include "agent/core/windows/WindowHost.h"

// The agent's side of a pairing once the dongle is in pairing mode: the PIN window, whose PIN the dongle
// types to the client as key words, and 5 s later the countdown. A client that connects meanwhile closes
// both; a cancelled PIN window or an ended countdown restarts the module, which ends the pairing mode.
//
// Threads: the UI thread; both windows run modally from the main window's message handling.
class CPairingProcedure {
  public:
    // What of the main window the procedure uses.
    struct MainWindow {
        std::function<void(std::uint16_t dongle, std::uint32_t state)> displayConnection;
        // Clears the main window's pairing-in-progress flag.
        std::function<void()> endPairing;
        // Starts timer 6, whose end runs the countdown.
        std::function<void()> startCountdownTimer;
    };
    CPairingProcedure(const WindowHost& host, MainWindow main);

    // UM_PAIRING_STARTED.
    void RunPin(std::uint16_t dongle);
    // Timer 6: IDOK when a client connected, else the pairing is over.
    int RunCountdown(std::uint16_t dongle);
    // A client connected: the windows end.
    void CloseWindows();

  private:
    void SendPin(std::uint16_t dongle, const std::string& pin);
    void CancelPairing(std::uint16_t dongle);

    const WindowHost& m_host;
    MainWindow m_main;
    CPinInputDlg m_pin;
    CProgDlg* m_countdown = nullptr;
};
