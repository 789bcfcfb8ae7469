#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lib/settings/ConfigList.h"

class CConfigMgr;
class CBCMMgr;
class CHIDTrans;
class ISheetPrompts;

// The clients sheet of the Expert page: a row per client slot with its name (Alias<N>), hotkey
// (Client<N>) and special-key group (SpcKeyGroup<N>), and removal of a paired client.
//
// Threads: the UI thread.
class Device_Control {
  public:
    struct Row {
        std::wstring alias;
        std::wstring hotkey;
        std::uint32_t group = 0;  // 0 to 3
        // A row without a hotkey holds no client: its controls are disabled.
        bool enabled() const { return !hotkey.empty(); }
    };
    using Rows = std::array<Row, kClientSlots>;

    Device_Control(CConfigMgr& config, CBCMMgr& bcm, CHIDTrans& trans, ISheetPrompts& prompts)
        : m_config(config), m_bcm(bcm), m_trans(trans), m_prompts(prompts) {}

    Rows Load() const;
    // The names of the four special-key groups, for each row's list.
    std::array<std::wstring, kSpecialGroups> GroupNames() const;
    // Remove (slot 0 to 3): asks, then empties the row, stores the rows and unpairs the client. True when
    // the row was emptied.
    bool OnRemove(Rows& rows, int slot);
    // OK: refuses hotkeys that another hotkey of the dongle already is; otherwise stores the rows. True
    // when stored (the sheet closes).
    bool OnOk(const Rows& rows);

  private:
    void Store(const Rows& rows);

    CConfigMgr& m_config;
    CBCMMgr& m_bcm;
    CHIDTrans& m_trans;
    ISheetPrompts& m_prompts;
};
