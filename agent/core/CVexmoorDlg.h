#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "agent/core/AgentContext.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/forwarding/CForwardingSession.h"
#include "agent/core/forwarding/CHookThread.h"
#include "agent/core/windows/CHostChatDlg.h"
#include "agent/core/hotkeys/CHotkeyOption.h"
#include "agent/core/windows/CLockDialog.h"
#include "agent/core/windows/CMiniBarDlg.h"
#include "agent/core/windows/CNewBTDlg.h"
#include "agent/core/windows/CPairingProcedure.h"
#include "agent/core/windows/CSetClientDlg.h"
#include "agent/core/windows/CSpecialKeyTest.h"
#include "agent/core/text/CTextTransfer.h"
#include "agent/core/CWindowTimers.h"
#include "agent/core/windows/IMessageWindow.h"
#include "agent/core/windows/WindowHost.h"
#include "platform/msg/Message.h"
#include "platform/sys/IClock.h"
#include "platform/sys/IDeviceEvents.h"

class IAgentViews;
class IKeyMap;
class CSettingDlg;

// The main window's logic, the hub of the agent: its initialisation opens the dongles, loads the language
// and hook libraries and starts the threads; afterwards it handles every message of its queue (the
// message table): timers, device and power events, the views' commands and what the worker threads and
// the hook library post. What the user sees it asks of the views.
//
// Forwarding itself belongs to the forwarding session, which the main window only asks to start and end.
//
// Threads: everything here runs on the UI thread (the toolkit's thread, which drains the queue with
// PumpMessages), except PostDeviceEvent and the power listener, which run on the watchers' threads and
// only post. The device-event mailbox is guarded by its own lock; the notice lock serialises the notice
// window; the display lock is the hook manager's.
class CVexmoorDlg final : public IMessageWindow {
  public:
    // The section of the user's settings that keeps the main window's position.
    static constexpr wchar_t kPositionSection[] = L"MainFrame";

    CVexmoorDlg(const AgentContext& context, IAgentViews& views, bool autoStarted);
    ~CVexmoorDlg() override;
    CVexmoorDlg(const CVexmoorDlg&) = delete;
    CVexmoorDlg& operator=(const CVexmoorDlg&) = delete;

    // The initialisation, in its fixed order. False when it ended the start-up (the process was ended
    // through the views, with exit code 18 for a fatal failure).
    bool OnInitDialog();

    // The queue the views, the worker threads and the hook library post to.
    tw::msg::QueueId Queue() const override { return m_queue; }
    // Handles every message that is due: what was posted, then the timers that have come.
    void PumpMessages() override;
    // When the next timer comes due; the UI's loop wakes itself then.
    std::optional<tw::sys::IClock::TimePoint> NextTimerDue() const override;
    // The message table.
    void WindowProc(const tw::msg::Message& message);

    // The update dialog for the dongle, as the Info page's update button opens it (modal; the page itself
    // refuses while several dongles are attached). Dongles the dialog closed for an updater that could not
    // be started are opened again.
    void OpenUpdateDialog(std::uint16_t dongle);

    // A device came or went (any thread).
    void PostDeviceEvent(const tw::sys::DeviceEvent& event);

    CHookMgr& HookMgr() { return m_hookMgr; }
    CTextTransfer& TextTransfer() { return m_textTransfer; }
    CHotkeyOption& Hotkeys() { return m_hotkeys; }
    CHookThread& HookThreadObject() { return m_hookThreadObject; }
    CForwardingSession& Session() { return m_session; }
    // The lock-state window; null before forwarding first started.
    CLockDialog* LockDialog() { return m_lockDialog.get(); }
    // The mini bar; null before forwarding first started.
    const CMiniBarDlg* MiniBar() const { return m_miniBar.get(); }
    // The key map of the dongles; null when their key-map version is unknown.
    IKeyMap* KeyMap() { return m_keyMap.get(); }
    int Language() const { return m_language; }
    bool IsInitialJobDone() const { return m_initialJobDone; }
    bool IsPairingInProgress() const { return m_pairingInProgress; }
    // Whether the process was ended, and with which code (for views that cannot end it themselves).
    bool HasEnded() const { return m_ended; }
    int ExitCode() const { return m_exitCode; }

  private:
    // Start-up.
    bool loadLanguage();
    void startDeviceWatch();
    void startThreads();
    void initHookLibrary();
    void createTrayIcon();
    void recordDongleIdentity();

    // Dongles.
    std::int32_t InitDevice(bool first, bool autoStart);
    void openDongles(std::int32_t& result);
    void closeDongles();
    void RefreshConfig(std::uint16_t dongle);
    void ShowConfigLabels(std::uint16_t dongle);
    void CheckVersion();
    void DisplayPresence(bool present);
    void DisplayConnection(std::uint16_t dongle, std::uint32_t state, bool quiet);
    void ShowClientNames();
    void ConnectClient();
    void RunInitialJob();
    void recoverDesktop(std::uint16_t dongles);

    // Messages.
    void OnTimer(std::uintptr_t id);
    void OnCommand(int id);
    void OnClose();
    void OnAbout();
    void OnDeviceChange(std::uintptr_t action);
    void OnDongleInterface(const tw::sys::DeviceEvent& event);
    void OnPowerBroadcast(std::uintptr_t event);
    void OnConnState(std::uint16_t dongle, std::intptr_t state);
    void OnShowSplash(std::uintptr_t kind, std::intptr_t which);
    void OnHotKey(int id);
    void OnSessionNotice(std::uintptr_t notice);
    void OnLockWindow(bool create);
    void OnMiniBar(bool create);
    void ReportRefusedHotkeys(const std::vector<std::wstring>& texts);
    void OnPairingProgress();
    void OnClientSetup(std::uintptr_t action, std::uint16_t dongle);
    void OnChildWindowClosed(int dialog);
    void OpenSpecialKeyTest();
    void OpenSettings();
    void OpenChat();
    void OnSendClipboard();
    void Leave();

    void ShowBalloon(std::uint32_t title, const std::string& text, int seconds, bool warning = false);
    std::string Text(std::uint32_t number) const;
    void SetTimer(std::uintptr_t id, int milliseconds);
    void KillTimer(std::uintptr_t id);
    void EndProcess(int exitCode);
    bool IsDongleOpen(const std::string& path) const;

    AgentContext m_context;
    IAgentViews& m_views;
    const bool m_autoStarted;
    tw::msg::QueueId m_queue;
    CHookMgr m_hookMgr;
    CHotkeyOption m_hotkeys;
    CHookThread m_hookThreadObject;
    CForwardingSession m_session;
    std::unique_ptr<IKeyMap> m_keyMap;
    std::unique_ptr<CLockDialog> m_lockDialog;
    std::unique_ptr<CMiniBarDlg> m_miniBar;

    int m_language = 0;
    bool m_visible = false;
    bool m_pairingInProgress = false;
    std::uint16_t m_pairingDongle = 0;
    bool m_initialJobDone = false;
    int m_presenceCount = 0;
    bool m_programVolumeRemoved = false;
    int m_trayAttempts = 0;
    bool m_ended = false;
    int m_exitCode = 0;
    std::mutex m_noticeLock;

    std::thread m_connectThread;

    std::mutex m_deviceEventLock;
    std::deque<tw::sys::DeviceEvent> m_deviceEvents;

    // The windows the main window opens, each at most once.
    CWindowTimers m_windowTimers;
    const WindowHost m_windowHost;
    CPairingProcedure m_pairing;
    std::unique_ptr<CSetClientDlg> m_setClient;
    std::unique_ptr<CNewBTDlg> m_newClient;
    std::unique_ptr<CSpecialKeyTest> m_specialKeyTest;
    CTextTransfer m_textTransfer;
    std::unique_ptr<CHostChatDlg> m_chat;
    // The settings window while it is open (it runs modally inside OpenSettings).
    CSettingDlg* m_settings = nullptr;
};
