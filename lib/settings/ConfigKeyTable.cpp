#include "lib/settings/ConfigKeyTable.h"

#include "lib/settings/IniFile.h"

namespace {

bool sameName(std::wstring_view a, std::wstring_view b) {
    const ci_less_w less;
    return !less(a, b) && !less(b, a);
}

}  // namespace

ConfigKeyTable::ConfigKeyTable(std::vector<ConfigTableKey> keys, std::size_t defaultCount,
                               std::string fileStem, bool userSettings)
    : m_keys(std::move(keys)),
      m_defaultCount(std::min(defaultCount, m_keys.size())),
      m_fileStem(std::move(fileStem)),
      m_userSettings(userSettings) {
    m_index.fill(-1);
    for (std::size_t i = 0; i < m_keys.size(); ++i) m_index[m_keys[i].id] = static_cast<std::int16_t>(i);
}

const ConfigKeyInfo* ConfigKeyTable::info(ConfigList key) const {
    if (key >= m_index.size() || m_index[key] < 0) return nullptr;
    return &m_keys[static_cast<std::size_t>(m_index[key])].info;
}

std::optional<ConfigList> ConfigKeyTable::find(std::wstring_view section, std::wstring_view key) const {
    for (const ConfigTableKey& entry : m_keys) {
        if (sameName(entry.info.section, section) && sameName(entry.info.key, key)) return entry.id;
    }
    return std::nullopt;
}

std::vector<ConfigList> ConfigKeyTable::keysOf(std::wstring_view section) const {
    std::vector<ConfigList> keys;
    for (const ConfigTableKey& entry : m_keys) {
        if (sameName(entry.info.section, section)) keys.push_back(entry.id);
    }
    return keys;
}
