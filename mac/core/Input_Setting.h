#pragma once

#include <cstdint>
#include <string>

class CConfigMgr;

// The Input page: key remapping on or off (its key-map sheet is open only while on), the active
// special-key group, and the pointer speed.
//
// Threads: the UI thread.
class Input_Setting {
  public:
    static constexpr int kDefaultSensitivity = 5;

    struct Values {
        bool keyMapUse = true;
        std::wstring activeGroup;  // "Ctrl + <group>", from 1
        int sensitivity = kDefaultSensitivity;
    };

    explicit Input_Setting(CConfigMgr& config) : m_config(config) {}

    Values Load() const;
    // Stores the remapping and the speed; the caller saves the configuration.
    void Save(const Values& values);

  private:
    CConfigMgr& m_config;
};
