#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/IKeyboardModel.h"

// The hotkey window (dialog 165): the dongle's hotkey back to the PC and the optional disconnect hotkey,
// each a field that captures key combinations.
namespace tw::agent {
inline constexpr int IDD_HOTKEY = 165;
inline constexpr int IDC_HOTKEY_CAPTION = 1079;
inline constexpr int IDC_HOTKEY_NAME = 1145;
inline constexpr int IDC_HOTKEY_DISCONNECT_USE = 1120;
inline constexpr int IDC_HOTKEY_DISCONNECT = 1146;
}  // namespace tw::agent

struct HotKeyTexts {
    std::string caption;
    std::string hotkeyCaption;
    std::string disconnectUse;
    std::string change;
    std::string cancel;
};

class IHotKeyEvents {
  public:
    virtual ~IHotKeyEvents() = default;
    // A key went down in field 1145 or 1146, with the modifiers its event carries (CParseKey's mask bits).
    virtual void OnNameKey(tw::input::ScanCode key, std::uint32_t modifiers) = 0;
    virtual void OnDisconnectKey(tw::input::ScanCode key, std::uint32_t modifiers) = 0;
    virtual void OnDisconnectUse(bool checked) = 0;
    virtual void OnOk() = 0;
    virtual void OnCancel() = 0;
};

class IHotKeyView {
  public:
    enum class Field { Name, Disconnect };

    virtual ~IHotKeyView() = default;
    virtual void setTexts(const HotKeyTexts& texts) = 0;
    virtual void setDialogFont(std::string_view face, int size) = 0;
    virtual void setFieldText(Field field, std::string_view text) = 0;
    virtual void setDisconnectUse(bool checked) = 0;
    virtual void setDisconnectEnabled(bool enabled) = 0;
    virtual void focusAfter(Field field, bool backwards) = 0;
    // Runs the window until endModal: IDOK or IDCANCEL.
    virtual int runModal() = 0;
    virtual void endModal(int result) = 0;
};
