#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lib/keys/SpecialKeyPreset.h"
#include "lib/settings/ConfigList.h"

class CConfigMgr;

// The four special-key groups of one dongle as the user edits them: the codes live in the configuration
// store's decoded table (edited in place, as forwarding reads it), the names in SPECIAL GroupName1 to 4.
// Nothing reaches the stored texts, the file or the dongle before Save.
//
// Threads: the caller's, like the configuration store it works on.
namespace tw::keys {

using SpecialKeyGroupNames = std::array<std::wstring, kSpecialGroups>;

class SpecialKeyGroups {
  public:
    SpecialKeyGroups(CConfigMgr& config, std::uint16_t device);

    // The stored texts into the decoded table; edits not saved are dropped.
    void Load();

    std::uint8_t key(int group, int functionKey) const;
    void setKey(int group, int functionKey, std::uint8_t code);
    void setRow(int group, const SpecialKeyRow& row);

    // The stored names ("Group<N>" for an empty one).
    SpecialKeyGroupNames names() const;
    // The dongle's device function, which decides how code 8 is named.
    std::uint32_t deviceFunction() const;

    // The table and the names into the stored texts, then into the file and the dongle: 0 or the save's
    // status code.
    std::int32_t Save(const SpecialKeyGroupNames& names);

  private:
    CConfigMgr& m_config;
    std::uint16_t m_device;
};

}  // namespace tw::keys
