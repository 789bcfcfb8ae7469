#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "lib/keys/SpecialKeyPreset.h"

// The special-key group editor (dialog 217): a list with one row per group, columns "No", the group's
// name (editable) and F1 to F12; each F cell shows a code and has the key's name as its tip.
namespace tw::agent {
inline constexpr int IDD_SPECIAL_KEY = 217;
inline constexpr int IDR_CLEAR_MENU = 199;
inline constexpr int ID_CLEAR_SPECIAL_KEY = 32784;
// List columns: number, name, then F1 at kFirstKeyColumn to F12.
inline constexpr int kNameColumn = 1;
inline constexpr int kFirstKeyColumn = 2;
}  // namespace tw::agent

struct SpecialKeyCell {
    std::string text;
    std::string tip;
};

struct SpecialKeyViewTexts {
    std::string caption;
    std::string nameHeader;
    std::string clearItem;  // the cell menu's item
    // The row menu's items: presets 0 to 5, then loading a preset file.
    std::array<std::string, tw::keys::kSpecialKeyPresets + 1> presetItems;
    std::string ok;
    std::string cancel;
};

// What the user does in the editor, reported on the UI thread while the editor runs.
class ISpecialKeyEvents {
  public:
    virtual ~ISpecialKeyEvents() = default;
    virtual void OnCellDoubleClick(int row, int column) = 0;
    // The cell menu's item.
    virtual void OnCellClear(int row, int column) = 0;
    // The row menu: a preset 0 to 5, or kSpecialKeyPresetFile.
    virtual void OnPreset(int row, int preset) = 0;
    virtual void OnOk() = 0;
    virtual void OnCancel() = 0;
};

class ISpecialKeyView {
  public:
    virtual ~ISpecialKeyView() = default;
    virtual void setTexts(const SpecialKeyViewTexts& texts) = 0;
    virtual void setDialogFont(std::string_view face, int size) = 0;
    virtual void setRowName(int row, std::string_view name) = 0;
    virtual void setCells(int row, const std::array<SpecialKeyCell, tw::keys::kFunctionKeys>& cells) = 0;
    // The name cell as the user left it.
    virtual std::string rowName(int row) const = 0;
    virtual void showListBalloon(std::string_view text) = 0;
    // The open-file dialog; none when the user cancelled.
    virtual std::optional<std::string> choosePresetFile(std::string_view filter) = 0;
    // Runs the editor modally until endModal: IDOK or IDCANCEL.
    virtual int runModal() = 0;
    virtual void endModal(int result) = 0;
};
