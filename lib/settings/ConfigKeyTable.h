#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/settings/ConfigList.h"

struct ConfigTableKey {
    ConfigList id;
    ConfigKeyInfo info;
};

// One build's configuration keys: each key's section, name, kind, default and read rule, listed in the
// order the defaults are written (the first `defaultCount` keys have one), the stem of the file that
// holds them beside the dongle's copy, and whether the language and the mouse-recovery mark are also
// settings of the user (the agent's registry values) rather than only of the configuration.
class ConfigKeyTable {
  public:
    ConfigKeyTable(std::vector<ConfigTableKey> keys, std::size_t defaultCount, std::string fileStem,
                   bool userSettings);

    // VandroAir's keys, in tw_config<N>.
    static const ConfigKeyTable& agent();
    // The Mac build's 56 keys, in vx_config<N>; all of them have a default.
    static const ConfigKeyTable& mac();

    // The entry of a key; none for a key this table lacks.
    const ConfigKeyInfo* info(ConfigList key) const;
    // The key with this section and name (compared without regard to ASCII case), if the table has it.
    std::optional<ConfigList> find(std::wstring_view section, std::wstring_view key) const;
    // The keys of a section (compared without regard to ASCII case) in table order.
    std::vector<ConfigList> keysOf(std::wstring_view section) const;

    std::span<const ConfigTableKey> keys() const { return m_keys; }
    std::span<const ConfigTableKey> defaults() const { return std::span(m_keys).first(m_defaultCount); }
    const std::string& fileStem() const { return m_fileStem; }
    bool keepsUserSettings() const { return m_userSettings; }

  private:
    std::vector<ConfigTableKey> m_keys;
    std::size_t m_defaultCount;
    std::string m_fileStem;
    bool m_userSettings;
    std::array<std::int16_t, ALL_CONFIG_KEY_COUNT> m_index;  // position in m_keys, -1 for none
};
