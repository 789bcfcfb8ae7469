#pragma once

#include <string>
#include <vector>

// The link window (dialog 231): an image, a line about the program, a support line and ten links.
namespace tw::agent {
inline constexpr int IDD_TICKER = 231;
inline constexpr int IDB_TICKER_IMAGE = 154;
// The links are controls 1165 to 1174, in order.
inline constexpr int IDC_TICKER_FIRST_LINK = 1165;
}  // namespace tw::agent

struct TickerWindowTexts {
    std::string title;
    std::string about;
    std::string support;
    // One text per link control; an empty one leaves its control empty.
    std::vector<std::string> links;
};

class ITickerEvents {
  public:
    virtual ~ITickerEvents() = default;
    // The user clicked link `index` (0 for control 1165).
    virtual void OnLink(int index) = 0;
};

class ITickerView {
  public:
    virtual ~ITickerView() = default;
    virtual void setTexts(const TickerWindowTexts& texts) = 0;
    // Runs the window modally until the user closes it.
    virtual void runModal() = 0;
};
