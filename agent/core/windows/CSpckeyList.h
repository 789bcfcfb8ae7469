#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "agent/core/windows/ISpckeyListView.h"
#include "agent/core/windows/WindowHost.h"

// The special-key picker: the twenty special keys by code and name; OK (or a double-click) picks the
// selected one. Its test button taps the selected key on the first dongle's client, and its help button
// runs a guided tour of three balloons that ends with a click on OK.
//
// Threads: the UI thread.
class CSpckeyList final : public ISpckeyListEvents {
  public:
    // A tour balloon stays this long before the next.
    static constexpr std::chrono::milliseconds kTourStep{2700};

    // Names follow the device function of the dongle whose group is being edited; `current` is selected
    // at the start when it is a named code.
    CSpckeyList(const WindowHost& host, std::uint32_t deviceFunction, std::uint8_t current);
    ~CSpckeyList() override;

    // The chosen code; none when the user cancelled.
    std::optional<std::uint8_t> DoModal();

    void OnTest(int row) override;
    void OnHelp() override;

  private:
    void ShowTourStep();
    void EndTour();

    const WindowHost& m_host;
    const std::uint32_t m_deviceFunction;
    const std::uint8_t m_current;
    std::unique_ptr<ISpckeyListView> m_view;
    // The balloon on show, -1 while no tour runs.
    int m_tourStep = -1;
    std::uintptr_t m_tourTimer = 0;
};
