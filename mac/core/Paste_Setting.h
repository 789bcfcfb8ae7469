#pragma once

#include <cstdint>

class CConfigMgr;

// The Paste page: text typing on the client (Ctrl+V, the language-switch key, the client's system and
// layout, the pace). The sheet builds it and takes it out before it is ever shown, so it is never saved;
// the text window types with these settings as they stand.
//
// Threads: the UI thread.
class Paste_Setting {
  public:
    // The pace lists: positions 0 to 9 and 0 to 4, the stored values.
    static constexpr int kSpeeds = 10;
    static constexpr int kLangSpeeds = 5;

    struct Values {
        bool ctrlV = false;
        int langSwitchKey = 0;  // CVLANGKEY
        bool macClient = false;
        std::uint32_t locale = 0;
        int speed = 0;      // position in the pace list
        int langSpeed = 0;  // position in the language-switch pause list
    };

    explicit Paste_Setting(CConfigMgr& config) : m_config(config) {}

    Values Load() const;

  private:
    CConfigMgr& m_config;
};
