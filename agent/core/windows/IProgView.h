#pragma once

#include <string>
#include <string_view>

// The pairing countdown (dialog 230): a progress bar and a button that ends the pairing.
namespace tw::agent {
inline constexpr int IDD_PROG = 230;
inline constexpr int IDC_PROG_BAR = 1004;
inline constexpr int IDC_PROG_STOP = 1036;
}  // namespace tw::agent

struct ProgTexts {
    std::string caption;
    std::string prompt;
    std::string stop;
};

class IProgEvents {
  public:
    virtual ~IProgEvents() = default;
    // Button 1036, or the window's close.
    virtual void OnStop() = 0;
};

class IProgView {
  public:
    virtual ~IProgView() = default;
    virtual void setTexts(const ProgTexts& texts) = 0;
    virtual void setRange(int low, int high) = 0;
    virtual void setPosition(int position) = 0;
    virtual void setRemaining(std::string_view text) = 0;
    // Runs the window modally until endModal; its result.
    virtual int runModal() = 0;
    virtual void endModal(int result) = 0;
};
