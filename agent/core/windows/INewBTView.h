#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/IKeyboardModel.h"

// The new-client window (dialog 214): a name and a hotkey field.
namespace tw::agent {
inline constexpr int IDD_NEW_BT = 214;
inline constexpr int IDC_NEW_BT_NAME = 1142;
inline constexpr int IDC_NEW_BT_HOTKEY = 1115;
}  // namespace tw::agent

struct NewBTTexts {
    std::string caption;
    std::string nameLabel;
    std::string hotkeyLabel;
    std::string ok;
    std::string cancel;
};

class INewBTEvents {
  public:
    virtual ~INewBTEvents() = default;
    // A key went down in the hotkey field, with the modifiers its event carries (CParseKey's mask bits).
    virtual void OnHotkeyKey(tw::input::ScanCode key, std::uint32_t modifiers) = 0;
    // OK, Cancel or the window's close.
    virtual void OnClose() = 0;
};

class INewBTView {
  public:
    virtual ~INewBTView() = default;
    virtual void setTexts(const NewBTTexts& texts) = 0;
    virtual void setHotkeyText(std::string_view text) = 0;
    virtual void moveFocus(bool forward) = 0;
    virtual void show() = 0;
    virtual void close() = 0;
};
