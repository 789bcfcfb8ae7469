#pragma once

#include <cstdint>

#include "agent/core/windows/ISettingView.h"
#include "agent/core/windows/WindowHost.h"

class IKeyMap;

// The Input page of one dongle's settings: the mouse sensitivity and the use of the key map, kept as a
// change mask until the settings' OK, and the key-map and special-key editors it opens.
//
// Threads: the UI thread.
class CSetInputDlg {
  public:
    // Low four bits: the new sensitivity (0 unchanged); this bit: the key-map use changed.
    static constexpr std::uint32_t kKeyMapUseChanged = 0x10;
    static constexpr std::uint32_t kSensitivityBits = 0x0F;
    static constexpr int kDefaultSensitivity = 5;

    // `keyMap` may be null (a dongle whose key-map version is unknown).
    CSetInputDlg(const WindowHost& host, ISettingView& view, std::uint16_t dongle, IKeyMap* keyMap);

    void Load();
    void OnChecked(int controlId, bool checked);
    void OnClicked(int controlId);
    void OnSliderReleased(int position);
    std::uint32_t ChangeMask() const { return m_mask; }
    // The settings' OK: stores the sensitivity and the key-map use that changed.
    void Apply();

  private:
    const WindowHost& m_host;
    ISettingView& m_view;
    const std::uint16_t m_dongle;
    IKeyMap* m_keyMap;
    std::uint32_t m_mask = 0;
    int m_slider = kDefaultSensitivity;
    std::uint32_t m_loadedKeyMapUse = 1;
    std::uint32_t m_keyMapUse = 1;
};
