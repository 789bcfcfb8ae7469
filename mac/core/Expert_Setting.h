#pragma once

#include <cstdint>
#include <string>

class CConfigMgr;
class CBCMMgr;
class ISheetPrompts;

// The Expert page: the dongle's Bluetooth name, its device function (a DEVFUNC value) and Repair, which
// loads the function's module image again.
//
// Threads: the UI thread; a function change blocks it while the module is rewritten.
class Expert_Setting {
  public:
    // A name must be shorter than this, in characters, and fit the module's name field in UTF-8.
    static constexpr std::size_t kNameLimit = 16;

    struct Values {
        std::wstring name;
        std::uint32_t function = 1;
    };

    Expert_Setting(CConfigMgr& config, CBCMMgr& bcm, ISheetPrompts& prompts)
        : m_config(config), m_bcm(bcm), m_prompts(prompts) {}

    Values Load() const;
    // The change button: asks, then renames the dongle. True when the name was changed.
    bool OnChangeName(const std::wstring& name);
    // Saving the page: a new function is asked for and then applied.
    void Save(std::uint32_t function);
    // Repair: asks, then applies the function whether it changed or not.
    void OnRefresh(std::uint32_t function);

  private:
    void ChangeFunction(std::uint32_t function);

    CConfigMgr& m_config;
    CBCMMgr& m_bcm;
    ISheetPrompts& m_prompts;
};
