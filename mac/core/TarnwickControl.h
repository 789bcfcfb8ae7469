#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "agent/core/windows/IMessageWindow.h"
#include "mac/core/IMacViews.h"
#include "mac/core/ISettingsSheet.h"
#include "mac/core/MacContext.h"
#include "mac/core/TextTransController.h"

// TarnwickMac's controller: its start, the main window, the agent process, the state display, pairing,
// the settings sheet, the text window and the orderly end.
//
// The agent runs whenever the front-end is idle: it is started with the main window, started again by the
// state watch when it is missing, and stopped while the settings sheet or the pairing sheet needs the
// dongle. The state watch reads the agent's state file every 0.5 s.
//
// Threads: every call comes from the UI thread. The dongle's removal and the text window's worker post to
// the controller's queue, which the toolkit's event loop drains (PumpMessages), as it does its timers.
class TarnwickControl final : public IMessageWindow,
                              public IMainWindowEvents,
                              public IPairingEvents,
                              public ISettingsSheetEvents {
  public:
    // The connection-state labels by the number in the state file.
    static constexpr int kStateCount = 8;
    static const char* connectionLabel(int state);
    // The state watch's period and the pairing's connection wait.
    static constexpr int kStatePeriodMs = 500;
    static constexpr int kPairingPollMs = 50;
    static constexpr int kPairingReads = 1002;

    TarnwickControl(MacContext& context, IMacViews& views);
    ~TarnwickControl() override;
    TarnwickControl(const TarnwickControl&) = delete;
    TarnwickControl& operator=(const TarnwickControl&) = delete;

    // The controller's start: the desktop check (without forwarding the warning window is the only window),
    // the version texts, the first start after an update, the agent left by an earlier run, the HID watch.
    void start();
    // Main window set-up (only when launch is allowed): labels, the state watch, the agent.
    void windowDidLoad();
    bool launchAllowed() const { return m_launchAllowed; }

    // IMessageWindow
    tw::msg::QueueId Queue() const override { return m_queue; }
    void PumpMessages() override;
    std::optional<tw::sys::IClock::TimePoint> NextTimerDue() const override;

    // IMainWindowEvents
    void OnPairing() override;
    void OnSetting() override;
    void OnTexting() override;
    bool windowShouldClose() override;
    // IPairingEvents
    void doPairing() override;
    void OnpairFail() override;
    // ISettingsSheetEvents
    void OnSetSucc() override;
    void OnSetFail() override;

    void openMsgWindow(std::string_view text);
    void closeMsgWindow();
    // Ends the agent, powers the dongles off; the caller ends the application.
    void didFinishApp();
    // One reading of the state file.
    void checkState();

    bool settingsOpen() const { return m_settingsOpen; }
    bool pairingStarted() const { return m_pairing; }
    TextTransController* textWindow() { return m_textWindow.get(); }

  private:
    std::string Text(std::string_view name) const;
    void alert(std::string_view name);
    void handle(const tw::msg::Message& msg);
    void startHidWatch();
    // Stores the dongle's address and the version a.b.c.d; the version text, or none without an address.
    std::optional<std::string> storeAddress();
    void firstStartAfterUpdate(const std::string& version);
    // The key-map and hotkey labels of the main window.
    void showSettingsStatus();
    void pollPairing();
    void closePairingSheet();
    void startTWAgent(bool pairing);
    void stopTWAgent();

    MacContext& m_context;
    IMacViews& m_views;
    const tw::msg::QueueId m_queue;

    bool m_launchAllowed = false;
    bool m_settingsOpen = false;
    bool m_pairing = false;
    int m_pairingReads = 0;

    std::unique_ptr<IMainWindowView> m_mainWindow;
    std::unique_ptr<IMessageWindowView> m_messageWindow;
    std::unique_ptr<IPairingSheetView> m_pairingSheet;
    std::unique_ptr<ISettingsSheet> m_settingsSheet;
    std::unique_ptr<TextTransController> m_textWindow;

    bool m_hidWatch = false;
    std::mutex m_dongleLock;
    std::string m_donglePath;  // guarded by m_dongleLock: the remembered dongle's HID path
};
