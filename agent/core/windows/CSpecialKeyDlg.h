#pragma once

#include <cstdint>
#include <memory>

#include "agent/core/windows/ISpecialKeyView.h"
#include "agent/core/windows/WindowHost.h"
#include "lib/keys/SpecialKeyGroups.h"

// The special-key group editor of one dongle: its four groups with their names, F1 to F12 of each filled
// from the picker, cleared, or set from a preset or a preset file. It edits the configuration store's
// decoded table in place; OK asks, then saves the groups and names to the file and the dongle, and Cancel
// writes nothing to the stored texts (the table keeps the edits until it is next loaded from them).
//
// Threads: the UI thread.
class CSpecialKeyDlg final : public ISpecialKeyEvents {
  public:
    // The balloon that shows how to edit appears this long after the editor opens.
    static constexpr std::chrono::milliseconds kHelpDelay{500};

    CSpecialKeyDlg(const WindowHost& host, std::uint16_t device);
    ~CSpecialKeyDlg() override;

    // True when the user saved.
    bool DoModal();

    void OnCellDoubleClick(int row, int column) override;
    void OnCellClear(int row, int column) override;
    void OnPreset(int row, int preset) override;
    void OnOk() override;
    void OnCancel() override;

  private:
    void RefreshRow(int row);
    // The function key of a list cell, -1 for the number and name columns.
    static int FunctionKeyOf(int column);
    static bool IsRow(int row) { return row >= 0 && row < kSpecialGroups; }

    const WindowHost& m_host;
    const std::uint16_t m_device;
    tw::keys::SpecialKeyGroups m_groups;
    std::unique_ptr<ISpecialKeyView> m_view;
    std::uintptr_t m_helpTimer = 0;
    // A preset is being applied (its file dialog may be open).
    bool m_inPreset = false;
};
