#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/IKeyboardModel.h"

// The key-map editor (dialog 180): the client whose group is edited, the source and replacement fields
// that capture key strokes, the fixed replacement list, the mappings of the group and the buttons.
namespace tw::agent {
inline constexpr int IDD_KEYMAP = 180;
inline constexpr int IDC_KEYMAP_CLIENT = 1169;
inline constexpr int IDC_KEYMAP_CLIENT_GROUP = 1168;
inline constexpr int IDC_KEYMAP_SOURCE = 1001;
inline constexpr int IDC_KEYMAP_SOURCE_GROUP = 1166;
inline constexpr int IDC_KEYMAP_BY_KEYS = 1066;
inline constexpr int IDC_KEYMAP_REPLACEMENT = 1000;
inline constexpr int IDC_KEYMAP_REPLACEMENT_GROUP = 1167;
inline constexpr int IDC_KEYMAP_BY_LIST = 1067;
inline constexpr int IDC_KEYMAP_FIXED = 1068;
inline constexpr int IDC_KEYMAP_LIST = 1052;
inline constexpr int IDC_KEYMAP_ADD = 1036;
inline constexpr int IDC_KEYMAP_DELETE = 1041;
inline constexpr int IDC_KEYMAP_RESET = 1096;
inline constexpr int IDC_KEYMAP_REGISTER = 1;
inline constexpr int IDC_KEYMAP_CANCEL = 2;
inline constexpr int IDC_KEYMAP_HELP = 1170;
}  // namespace tw::agent

struct KeyMapTexts {
    std::string caption;
    std::string clientGroup;
    std::string sourceGroup;
    std::string replacementGroup;
    std::string number;  // the list's columns
    std::string from;
    std::string to;
    std::string add;
    std::string remove;
    std::string reset;
    std::string registerMap;
    std::string cancel;
    std::string help;
};

struct KeyMapRow {
    std::string number;
    std::string from;
    std::string to;
    friend bool operator==(const KeyMapRow&, const KeyMapRow&) = default;
};

class IKeyMapEvents {
  public:
    virtual ~IKeyMapEvents() = default;
    // The client combo's entry `index` was chosen.
    virtual void OnClientChosen(int index) = 0;
    // A key went down in the source or the replacement field, with the modifiers its event carries
    // (CParseKey's mask bits).
    virtual void OnSourceKey(tw::input::ScanCode key, std::uint32_t modifiers) = 0;
    virtual void OnReplacementKey(tw::input::ScanCode key, std::uint32_t modifiers) = 0;
    // The replacement field got the focus.
    virtual void OnReplacementFocus() = 0;
    // Radio 1066 (false) or 1067 (true).
    virtual void OnReplacementFromList(bool fromList) = 0;
    virtual void OnFixedChosen(int index) = 0;
    // The rows selected now, in list order.
    virtual void OnRowsSelected(const std::vector<int>& rows) = 0;
    virtual void OnAdd() = 0;
    virtual void OnDelete() = 0;
    virtual void OnReset() = 0;
    virtual void OnRegister() = 0;
    virtual void OnCancel() = 0;
    virtual void OnHelp() = 0;
};

class IKeyMapView {
  public:
    enum class Field { Source, Replacement };

    virtual ~IKeyMapView() = default;
    virtual void setTexts(const KeyMapTexts& texts) = 0;
    virtual void setDialogFont(std::string_view face, int size) = 0;
    virtual void setClients(const std::vector<std::string>& names, int selected) = 0;
    virtual void setFixedList(const std::vector<std::string>& texts, int selected) = 0;
    // Radio 1067 on: the combo is enabled and the replacement field disabled; off the reverse.
    virtual void setReplacementFromList(bool fromList) = 0;
    virtual void setFieldText(Field field, std::string_view text) = 0;
    virtual void focusAfter(Field field, bool backwards) = 0;
    virtual void setRows(const std::vector<KeyMapRow>& rows) = 0;
    // Selects one row (and shows it), or none with -1.
    virtual void selectRow(int row) = 0;
    virtual void setDeleteEnabled(bool enabled) = 0;
    // Runs the window until endModal: IDOK or IDCANCEL.
    virtual int runModal() = 0;
    virtual void endModal(int result) = 0;
};
