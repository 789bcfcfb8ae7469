#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "agent/core/windows/ISpecialKeyTestView.h"
#include "agent/core/windows/SpecialKeyTestRun.h"
#include "agent/core/windows/WindowHost.h"
#include "platform/msg/Message.h"

// The diagnostics window, for trying the first dongle's special keys, key usages and module command
// words on its client: one special key by number, automatic runs of special keys (up to code 87) or of
// HID usages (up to 255) one per interval, and one raw command word. At most one run goes at a time, and
// closing the window stops it.
//
// Threads: the UI thread; the runs post what they sent to the main window, which hands it here.
class CSpecialKeyTest final : public ISpecialKeyTestEvents {
  public:
    // Codes the dongle's special-key words take in a test.
    static constexpr int kLastSpecialKey = 87;
    static constexpr int kLastUsage = 255;

    // `closed` runs when the user closes the window; its owner then lets it go.
    CSpecialKeyTest(const WindowHost& host, std::function<void()> closed);
    ~CSpecialKeyTest() override;

    void Show();
    // UM_TEST_SENT and UM_TEST_ENDED of the runs.
    void OnRunMessage(const tw::msg::Message& message);

    void OnManualSend(std::string_view number) override;
    void OnSpecialRun(std::string_view start, int interval) override;
    void OnUsageRun(std::string_view start, std::uint16_t modifiers, int interval) override;
    void OnWordDigits(int field, std::string_view digits) override;
    void OnWordSend(const std::array<std::string, 4>& digits) override;
    void OnClose() override;

  private:
    // A run's start or stop button; `begin` starts it with the interval chosen.
    void Toggle(SpecialKeyTestRun& run, SpecialKeyTestRun& other, ISpecialKeyTestView::Run which,
                const std::function<bool()>& begin);

    const WindowHost& m_host;
    std::function<void()> m_closed;
    std::unique_ptr<ISpecialKeyTestView> m_view;
    SpecialKeyTestRun m_specialRun;
    SpecialKeyTestRun m_usageRun;
};
