#pragma once

#include <string>

class CConfigMgr;
class ISheetPrompts;

// The hotkey sheet of the Basic page: the switching hotkey (HOTKEY Name) and the optional disconnect
// hotkey (DiscUse, DisConn).
//
// Threads: the UI thread.
class Hotkey_Control {
  public:
    struct Values {
        std::wstring name;
        bool disconnectUse = false;
        std::wstring disconnect;
    };

    enum class Outcome {
        Stored,            // the sheet closes
        Refused,           // the sheet stays open
        RefusedClearName,  // the sheet stays open with its switching field cleared
    };

    Hotkey_Control(CConfigMgr& config, ISheetPrompts& prompts) : m_config(config), m_prompts(prompts) {}

    Values Load() const;
    // OK: refuses hotkeys that another hotkey of the dongle already is, and a switching hotkey of
    // modifiers only; otherwise stores and saves the configuration.
    Outcome OnOk(const Values& values);

  private:
    CConfigMgr& m_config;
    ISheetPrompts& m_prompts;
};
