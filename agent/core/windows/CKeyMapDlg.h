#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "agent/core/windows/IKeyMapView.h"
#include "agent/core/hotkeys/KeyStrokeCapture.h"
#include "agent/core/windows/WindowHost.h"

class IKeyMap;

// The key-map editor of one dongle: per client (its slot's group of the key map) which stroke on the PC
// becomes which stroke on the client. Edits change the key map's memory at once; Register writes the map
// to the dongle and records the number of mappings.
//
// Threads: the UI thread.
class CKeyMapDlg final : public IKeyMapEvents {
  public:
    // The replacements the PC would otherwise take for itself.
    static constexpr std::array<KeyStroke, 5> kFixedReplacements = {{
        {0x20, 0x0020, 0x08},  // Win+Space
        {0x28, 0xEF54, 0x08},  // Win+Down
        {0x4C, 0x006C, 0x08},  // Win+l
        {0x53, 0x0073, 0x08},  // Win+s
        {0x2E, 0xEFFF, 0x03},  // Alt+Control+Delete
    }};

    CKeyMapDlg(const WindowHost& host, IKeyMap& keyMap, std::uint16_t dongle);
    ~CKeyMapDlg() override;

    // IDOK after the map was registered.
    int DoModal();

    void OnClientChosen(int index) override;
    void OnSourceKey(tw::input::ScanCode key, std::uint32_t modifiers) override;
    void OnReplacementKey(tw::input::ScanCode key, std::uint32_t modifiers) override;
    void OnReplacementFocus() override;
    void OnReplacementFromList(bool fromList) override;
    void OnFixedChosen(int index) override;
    void OnRowsSelected(const std::vector<int>& rows) override;
    void OnAdd() override;
    void OnDelete() override;
    void OnReset() override;
    void OnRegister() override;
    void OnCancel() override;
    void OnHelp() override;

  private:
    void Open();
    // The chosen client's group made active, and the list filled from it.
    void ActivateClient();
    void RefreshList();
    void SelectKey(std::uint16_t keyIndex);
    std::optional<KeyStroke> Capture(tw::input::ScanCode key, std::uint32_t modifiers,
                                     IKeyMapView::Field field);

    const WindowHost& m_host;
    IKeyMap& m_keyMap;
    const std::uint16_t m_dongle;
    std::unique_ptr<IKeyMapView> m_view;
    // The client slots (1 to 4) in the order of the combo, and the chosen entry.
    std::vector<std::uint16_t> m_slots;
    int m_client = -1;
    std::optional<KeyStroke> m_source;
    std::optional<KeyStroke> m_replacement;
    bool m_fromList = false;
    int m_fixed = 0;
    // The key index of each row of the list, and the rows selected.
    std::vector<std::uint16_t> m_rowKeys;
    std::vector<int> m_selected;
};
