#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "agent/core/windows/ISetExpertView.h"
#include "agent/core/windows/WindowHost.h"

// The Expert page of one dongle's settings: its Bluetooth name (changed at once), its device function
// (chosen here, changed by the settings' OK through ApplyDeviceFunction) and the repair of its module
// image (the image of the current function loaded again). A device-function change runs on a thread of
// its own while the page waits for it; it gives the dongle a new address, so every client pairs again.
//
// Threads: the UI thread; the change's thread only calls the module manager.
class CSetExpertDlg final : public ISetExpertEvents {
  public:
    // `renamed` tells the settings window that the dongle's name changed (it lists the dongles by name).
    CSetExpertDlg(const WindowHost& host, std::uint16_t dongle, std::function<void()> renamed = {});
    ~CSetExpertDlg() override;

    // The page fills its controls from the configuration.
    void Load(ISetExpertPage& view);
    // The page in a window of its own, whose OK applies the device function chosen.
    int DoModal();

    // The function chosen on the page, 0 while none was.
    std::uint32_t PendingFunction() const { return m_pending; }
    // The settings' OK: a chosen function that differs from the dongle's is loaded once the user agrees.
    void ApplyDeviceFunction();

    void OnRename(std::string_view name) override;
    void OnFunction(std::uint32_t function) override;
    void OnRepair() override;
    void OnClientSetup() override;
    void OnOk() override;
    void OnCancel() override;

  private:
    // Runs the change on its thread and waits for it; the notice window is open meanwhile.
    void ChangeDeviceFunction(std::uint32_t function);

    const WindowHost& m_host;
    const std::uint16_t m_dongle;
    std::function<void()> m_renamed;
    std::unique_ptr<ISetExpertView> m_window;
    std::uint32_t m_pending = 0;
    bool m_changing = false;
};
