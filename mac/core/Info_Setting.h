#pragma once

#include <string>

class CConfigMgr;

// The Info page: the dongle's name and address and the version, the maker's home page and the update.
//
// Threads: the UI thread.
class Info_Setting {
  public:
    struct Values {
        std::wstring deviceName;
        std::wstring deviceMac;
        std::wstring version;
    };

    explicit Info_Setting(CConfigMgr& config) : m_config(config) {}
    Values Load() const;

  private:
    CConfigMgr& m_config;
};
