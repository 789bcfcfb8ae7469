#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The special-key picker (dialog 197): the twenty special keys in a list, a test button and a guided tour.
namespace tw::agent {
inline constexpr int IDD_SPCKEY_LIST = 197;
inline constexpr int IDC_SPCKEY_TEST = 1036;
inline constexpr int IDC_SPCKEY_HELP = 1096;
}  // namespace tw::agent

struct SpckeyListTexts {
    std::string caption;
    std::string codeHeader;
    std::string keyHeader;
    std::string test;
    std::string help;
    std::string ok;
    std::string cancel;
};

class ISpckeyListEvents {
  public:
    virtual ~ISpckeyListEvents() = default;
    virtual void OnTest(int row) = 0;
    virtual void OnHelp() = 0;
};

class ISpckeyListView {
  public:
    // The controls the guided tour points at, in its order.
    enum class TourTarget { List, Test, Ok };

    virtual ~ISpckeyListView() = default;
    virtual void setTexts(const SpckeyListTexts& texts) = 0;
    // One row per code: its number as shown and its name.
    virtual void setRows(const std::vector<std::pair<std::string, std::string>>& rows) = 0;
    virtual void select(int row) = 0;
    virtual int selection() const = 0;
    virtual void showTourBalloon(TourTarget target, std::string_view text) = 0;
    virtual void hideTourBalloon() = 0;
    // A left click on OK, as the user would make it.
    virtual void clickOk() = 0;
    // Runs the picker modally: IDOK (OK or a double-click on a row) or IDCANCEL.
    virtual int runModal() = 0;
};
