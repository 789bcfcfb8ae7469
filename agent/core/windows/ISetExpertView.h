#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The Expert page of the settings (dialog 177): the dongle's Bluetooth name, its device function and
// the repair of its module image.
namespace tw::agent {
inline constexpr int IDD_SET_EXPERT = 177;
inline constexpr int IDC_EXPERT_NAME_CAPTION = 1150;
inline constexpr int IDC_EXPERT_FUNCTION_CAPTION = 1151;
// Radio buttons of device functions 1 to 4.
inline constexpr std::array<int, 4> IDC_EXPERT_FUNCTION = {1053, 1054, 1055, 1056};
inline constexpr int IDC_EXPERT_NAME = 1057;
inline constexpr int IDC_EXPERT_RENAME = 1036;
inline constexpr int IDC_EXPERT_REPAIR = 1041;
inline constexpr int IDC_EXPERT_CLIENTS = 1096;
}  // namespace tw::agent

struct SetExpertTexts {
    std::string caption;
    std::string nameCaption;
    std::string functionCaption;
    std::array<std::string, 4> functions;
    std::string rename;
    std::string repair;
    std::string clients;
    std::string ok;
    std::string close;
};

class ISetExpertEvents {
  public:
    virtual ~ISetExpertEvents() = default;
    virtual void OnRename(std::string_view name) = 0;
    // Device function 1 to 4.
    virtual void OnFunction(std::uint32_t function) = 0;
    virtual void OnRepair() = 0;
    virtual void OnClientSetup() = 0;
    // OK and Close of the page's own window, when it runs alone.
    virtual void OnOk() = 0;
    virtual void OnCancel() = 0;
};

// The page's controls, in a settings window or in a window of its own.
class ISetExpertPage {
  public:
    virtual ~ISetExpertPage() = default;
    virtual void setTexts(const SetExpertTexts& texts) = 0;
    virtual void setName(std::string_view name) = 0;
    // The radio of device function 1 to 4.
    virtual void setFunction(std::uint32_t function) = 0;
};

// The page in a window of its own, with OK and Close.
class ISetExpertView : public ISetExpertPage {
  public:
    // Runs the page in a window of its own until endModal: IDOK or IDCANCEL.
    virtual int runModal() = 0;
    virtual void endModal(int result) = 0;
};
