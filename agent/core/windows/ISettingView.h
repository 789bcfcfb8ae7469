#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ISetExpertPage;

// The settings window (dialog 213): four page buttons, a title, the pages Basic (185), Expert (177),
// Input (178) and Info (181) one above the other in the page area, a hidden combo of the dongles, OK and
// Close. Control identifiers are those of the page they lie on.
namespace tw::agent {
inline constexpr int IDD_SETTINGS = 213;
inline constexpr int IDC_SETTINGS_BASIC_BUTTON = 1033;
inline constexpr int IDC_SETTINGS_EXPERT_BUTTON = 1040;
inline constexpr int IDC_SETTINGS_INPUT_BUTTON = 1041;
inline constexpr int IDC_SETTINGS_INFO_BUTTON = 1036;
inline constexpr int IDC_SETTINGS_PAGE_AREA = 1045;
inline constexpr int IDC_SETTINGS_DONGLES = 1074;

inline constexpr int IDD_SET_BASIC = 185;
inline constexpr int IDC_BASIC_LED = 1071;
inline constexpr int IDC_BASIC_HELP = 1111;
inline constexpr int IDC_BASIC_FIRST_LANGUAGE = 1043;
inline constexpr int IDC_BASIC_SECOND_LANGUAGE = 1044;
inline constexpr int IDC_BASIC_AUTOSTART = 1089;
inline constexpr int IDC_BASIC_HOTKEY = 1047;
inline constexpr int IDC_BASIC_HOTKEY_CHANGE = 1036;

inline constexpr int IDD_SET_INPUT = 178;
inline constexpr int IDC_INPUT_KEYMAP_USE = 1073;
inline constexpr int IDC_INPUT_KEYMAP = 1036;
inline constexpr int IDC_INPUT_SPECIAL_KEYS = 1096;
inline constexpr int IDC_INPUT_SENSITIVITY = 1046;
inline constexpr int IDC_INPUT_DEFAULT = 1037;

inline constexpr int IDD_SET_INFO = 181;
inline constexpr int IDC_INFO_NAME = 1075;
inline constexpr int IDC_INFO_ADDRESS = 1076;
inline constexpr int IDC_INFO_VERSION = 1077;
inline constexpr int IDC_INFO_UPDATE = 1032;
}  // namespace tw::agent

enum class SettingsPage { Basic, Expert, Input, Info };

struct SettingTexts {
    std::string caption;
    std::array<std::string, 4> pages;  // in SettingsPage order
    std::string ok;
    std::string close;
    // Basic.
    std::string led;
    std::string help;
    std::string languageCaption;
    std::string firstLanguage;
    std::string secondLanguage;
    std::string autoStart;
    std::string hotkeyCaption;
    std::string change;
    // Input.
    std::string keyMapCaption;
    std::string keyMapUse;
    std::string specialKeysCaption;
    std::string set;
    std::string sensitivityCaption;
    std::string defaultValue;
    // Info.
    std::string nameCaption;
    std::string addressCaption;
    std::string versionCaption;
    std::string update;
    std::string link;
};

class ISettingEvents {
  public:
    virtual ~ISettingEvents() = default;
    virtual void OnPage(SettingsPage page) = 0;
    virtual void OnDongleChosen(int index) = 0;
    // A check box or radio button (the two language buttons report their own identifiers).
    virtual void OnChecked(SettingsPage page, int controlId, bool checked) = 0;
    virtual void OnClicked(SettingsPage page, int controlId) = 0;
    // The sensitivity slider was let go at `position`.
    virtual void OnSliderReleased(int position) = 0;
    // The Info page's support link.
    virtual void OnLink() = 0;
    virtual void OnOk() = 0;
    virtual void OnCancel() = 0;
};

class ISettingView {
  public:
    virtual ~ISettingView() = default;
    virtual void setTexts(const SettingTexts& texts) = 0;
    virtual void setDialogFont(std::string_view face, int size) = 0;
    virtual void setDongles(const std::vector<std::string>& names, int selected) = 0;
    // Shows the page, hides the others and sets the title.
    virtual void showPage(SettingsPage page, std::string_view title) = 0;
    virtual void setChecked(SettingsPage page, int controlId, bool checked) = 0;
    virtual void setText(SettingsPage page, int controlId, std::string_view text) = 0;
    virtual void setEnabled(SettingsPage page, int controlId, bool enabled) = 0;
    virtual void setSlider(int position) = 0;
    // The Expert page's controls, which its own logic fills.
    virtual ISetExpertPage& expertPage() = 0;
    // Where to install the program before it starts with the session; nothing when the user cancels.
    virtual std::optional<std::string> askInstallFolder(std::string_view suggested) = 0;
    // Runs the window until endModal: IDOK or IDCANCEL.
    virtual int runModal() = 0;
    virtual void endModal(int result) = 0;
};
