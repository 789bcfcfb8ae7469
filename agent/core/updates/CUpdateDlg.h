#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "agent/core/AgentContext.h"
#include "agent/core/updates/CAutoUpdater.h"
#include "agent/core/updates/CUpdateWorker.h"
#include "agent/core/windows/IMessageWindow.h"
#include "agent/core/updates/UpdateSettings.h"

class CHookMgr;
class IAgentViews;
class IUpdateView;

// The update dialog: checks the update server for a newer release and offers it; the user's update
// downloads it with progress while the polling rests and the hotkeys are off, and once the release has
// proved signed and whole the dongles are closed, the release's updater is started and the agent is told
// to quit (UM_QUIT). A failed update names the download page and gives the agent back its polling and
// hotkeys.
//
// Threads: the UI thread. The network runs on the worker's thread, whose results arrive, like the
// dialog's timers, through the dialog's own queue.
class CUpdateDlg final : public IMessageWindow {
  public:
    // For the dongle whose font settings it shows; context.http and context.programStarter must be set.
    CUpdateDlg(const AgentContext& context, IAgentViews& views, CHookMgr& hookMgr,
               tw::msg::QueueId mainWindow, std::uint16_t dongle);
    ~CUpdateDlg() override;
    CUpdateDlg(const CUpdateDlg&) = delete;
    CUpdateDlg& operator=(const CUpdateDlg&) = delete;

    // IDOK once the updater runs and the agent was told to quit; IDCANCEL otherwise.
    int DoModal();
    // Whether the dongles were closed for an updater that then could not be started.
    bool LeftDonglesClosed() const { return m_donglesClosed && m_state != State::Started; }

    tw::msg::QueueId Queue() const override { return m_queue; }
    void PumpMessages() override;
    std::optional<tw::sys::IClock::TimePoint> NextTimerDue() const override;

  private:
    enum class State {
        Checking,
        Found,
        Unreachable,
        Preparing,
        Downloading,
        Starting,
        Started,
        Failed,
        Closed
    };

    void WindowProc(const tw::msg::Message& message);
    void OnTimer(std::uintptr_t id);
    void Check();
    void OnChecked(int result);
    void OnUpdate();
    void StartDownload();
    void OnDownloaded(int result);
    void StartUpdater();
    void OnCancel();
    void Fail();
    void GiveAgentBack();
    void Close(int result);
    std::string Text(std::uint32_t number) const;
    void SetTimer(std::uintptr_t id, int milliseconds);

    const AgentContext& m_context;
    IAgentViews& m_views;
    CHookMgr& m_hookMgr;
    const tw::msg::QueueId m_mainWindow;
    const std::uint16_t m_dongle;
    const tw::msg::QueueId m_queue;
    const CUpdateSettings m_settings;
    CAutoUpdater m_updater;
    CUpdateWorker m_worker;
    std::unique_ptr<IUpdateView> m_view;

    State m_state = State::Checking;
    std::string m_baseUrl;
    std::filesystem::path m_folder;
    bool m_agentTaken = false;
    bool m_pollingWasOn = false;
    bool m_donglesClosed = false;
};
