#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/settings/ConfigList.h"
#include "platform/input/IKeyboardModel.h"

// The client set-up window (dialog 216): per client slot a status picture, the client's name, its
// selection hotkey, its special-key group and an unpair button.
namespace tw::agent {
inline constexpr int IDD_SET_CLIENT = 216;
inline constexpr std::array<int, kClientSlots> IDC_CLIENT_STATUS = {1122, 1123, 1124, 1125};
inline constexpr std::array<int, kClientSlots> IDC_CLIENT_NAME = {1141, 1126, 1127, 1128};
inline constexpr std::array<int, kClientSlots> IDC_CLIENT_HOTKEY = {1134, 1135, 1136, 1137};
inline constexpr std::array<int, kClientSlots> IDC_CLIENT_GROUP = {1147, 1152, 1153, 1154};
inline constexpr std::array<int, kClientSlots> IDC_CLIENT_UNPAIR = {1036, 1037, 1038, 1039};
inline constexpr int IDC_CLIENT_NAME_CAPTION = 1129;
inline constexpr int IDC_CLIENT_HOTKEY_CAPTION = 1047;
inline constexpr int IDC_CLIENT_GROUP_CAPTION = 1148;
inline constexpr int IDC_CLIENT_UNPAIR_CAPTION = 1149;
inline constexpr int IDC_CLIENT_SPECIAL_KEYS = 1096;
// The status pictures of a configured and a free slot.
inline constexpr int IDB_CLIENT_CONFIGURED = 110;
inline constexpr int IDB_CLIENT_FREE = 109;
}  // namespace tw::agent

struct SetClientTexts {
    std::string caption;
    std::string nameCaption;
    std::string hotkeyCaption;
    std::string groupCaption;
    std::string unpairCaption;
    std::string unpair;
    std::string specialKeys;
    std::string ok;
    std::string cancel;
};

struct ClientSlotView {
    bool configured = false;
    std::string name;
    std::string hotkey;
    std::array<std::string, kSpecialGroups> groupNames;
    int group = 0;
};

class ISetClientEvents {
  public:
    virtual ~ISetClientEvents() = default;
    // A key pressed in a slot's hotkey field (which takes every key), with the modifiers its event
    // carries (CParseKey's mask bits).
    virtual void OnHotkeyKey(int slot, tw::input::ScanCode key, std::uint32_t modifiers) = 0;
    virtual void OnSpecialKeys() = 0;
    virtual void OnUnpair(int slot) = 0;
    virtual void OnOk() = 0;
    virtual void OnCancel() = 0;
};

class ISetClientView {
  public:
    virtual ~ISetClientView() = default;
    virtual void setTexts(const SetClientTexts& texts) = 0;
    // The dialog font for the fields, a 12-point face for the captions.
    virtual void setDialogFont(std::string_view face, int size) = 0;
    // A free slot's fields are emptied and it is disabled as a whole.
    virtual void setSlot(int slot, const ClientSlotView& view) = 0;
    virtual std::string slotName(int slot) const = 0;
    // The group combo's selection, -1 when it has none.
    virtual int slotGroup(int slot) const = 0;
    virtual void setHotkeyText(int slot, std::string_view text) = 0;
    // From a hotkey field to the next (previous) control that takes the focus.
    virtual void moveFocus(bool forward) = 0;
    virtual void show() = 0;
    virtual void close() = 0;
};
