#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::updater {

// The 8.3 side of a FAT directory entry: eleven bytes, name and extension space-padded.
using ShortNameBytes = std::array<std::uint8_t, 11>;

// The short name a long name is given on the dongle's disk. A name of at most 8 characters with an
// extension of at most 3 (and no space) keeps its letters, a to z upper-cased; any other name gets an
// alias: up to six characters of the whole name without spaces and dots, "+,;=[]" as "_", then "~" and a
// number, and the first three characters after the last dot as extension. Characters beyond 7-bit ASCII
// keep their low 8 bits.
class ShortName {
public:
    explicit ShortName(std::u16string_view longName);

    // The name fits 8.3 and is used as it stands.
    bool fits() const { return m_fits; }
    ShortNameBytes direct() const { return m_direct; }
    // The alias's characters before "~".
    const std::string& prefix() const { return m_prefix; }
    // The alias with the given number; the prefix is cut where a number of several digits needs room.
    ShortNameBytes alias(unsigned number) const;

private:
    bool m_fits = false;
    std::string m_prefix;
    ShortNameBytes m_direct{};
    std::array<std::uint8_t, 3> m_extension{};
};

// The checksum that ties long-name entries to their short entry.
std::uint8_t shortNameChecksum(const ShortNameBytes& name);

}  // namespace tw::updater
