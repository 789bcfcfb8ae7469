#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The diagnostics window (dialog 190): one special key by its number, automatic runs of special keys and
// of HID usages, and one raw module command word from four groups of binary digits.
namespace tw::agent {
inline constexpr int IDD_SPECIAL_KEY_TEST = 190;
inline constexpr int IDC_TEST_MANUAL = 1094;
inline constexpr int IDC_TEST_SPECIAL_START = 1001;
inline constexpr int IDC_TEST_SPECIAL_INTERVAL = 1039;
inline constexpr int IDC_TEST_SPECIAL_RUN = 1036;
inline constexpr int IDC_TEST_USAGE_START = 1163;
inline constexpr int IDC_TEST_USAGE_INTERVAL = 1040;
inline constexpr int IDC_TEST_USAGE_RUN = 1037;
inline constexpr std::array<int, 4> IDC_TEST_WORD = {1100, 1097, 1098, 1099};
inline constexpr int IDC_TEST_WORD_SEND = 1096;
// The interval combos offer 3 to 10 seconds.
inline constexpr int kFirstTestInterval = 3;
inline constexpr int kLastTestInterval = 10;
}  // namespace tw::agent

struct SpecialKeyTestTexts {
    std::string caption;
    std::string manualLabel;
    std::string specialRunLabel;
    std::string intervalLabel;
    std::string usageRunLabel;
    std::string wordLabel;
    std::string send;
    std::string start;
};

class ISpecialKeyTestEvents {
  public:
    virtual ~ISpecialKeyTestEvents() = default;
    // Enter in the number field.
    virtual void OnManualSend(std::string_view number) = 0;
    // The start and stop buttons; `interval` is the combo's choice, 0 for 3 seconds.
    virtual void OnSpecialRun(std::string_view start, int interval) = 0;
    // `modifiers`: the check boxes as hot-key flags (Shift 4, Ctrl 2, Alt 1, Win 8).
    virtual void OnUsageRun(std::string_view start, std::uint16_t modifiers, int interval) = 0;
    // One of the four binary-digit fields changed.
    virtual void OnWordDigits(int field, std::string_view digits) = 0;
    virtual void OnWordSend(const std::array<std::string, 4>& digits) = 0;
    virtual void OnClose() = 0;
};

class ISpecialKeyTestView {
  public:
    enum class Run { SpecialKeys, HidUsages };

    virtual ~ISpecialKeyTestView() = default;
    virtual void setTexts(const SpecialKeyTestTexts& texts) = 0;
    virtual void setStatus(std::string_view text) = 0;
    virtual void selectManualNumber() = 0;
    virtual void setRunButton(Run run, std::string_view text) = 0;
    // The hex digit shown beside a field, and the field that gets the focus.
    virtual void setWordDigit(int field, std::string_view hex) = 0;
    virtual void focusWordField(int field) = 0;
    virtual void show() = 0;
    virtual void close() = 0;
};
