#pragma once

#include <string>
#include <string_view>

// The PIN window (dialog 159): a numeric field for the PIN that the dongle types while it pairs.
namespace tw::agent {
inline constexpr int IDD_PIN_INPUT = 159;
inline constexpr int IDC_PIN_EDIT = 1000;
}  // namespace tw::agent

struct PinInputTexts {
    std::string caption;
    std::string prompt;
    std::string ok;
    std::string cancel;
};

class IPinInputView {
  public:
    virtual ~IPinInputView() = default;
    virtual void setTexts(const PinInputTexts& texts) = 0;
    // Runs the window modally until the user answers or endModal: IDOK or IDCANCEL.
    virtual int runModal() = 0;
    virtual void endModal(int result) = 0;
    // The PIN as typed, UTF-8.
    virtual std::string pin() const = 0;
};
