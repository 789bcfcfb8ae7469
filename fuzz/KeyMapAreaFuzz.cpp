// A key-map area on any bytes, in the format the first byte picks: loading repairs or drops what is
// inconsistent, lookups stay inside the map, and what is saved loads back to the same mappings.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzDongle.h"
#include "lib/keys/IKeyMap.h"

namespace {

struct Snapshot {
    bool valid[4][262];
    std::uint16_t fields[4][262][6];
};

Snapshot snapshot(IKeyMap& map) {
    Snapshot s{};
    for (std::uint16_t g = 0; g < 4; ++g) {
        map.ActiveKeymapGrp(g);
        for (std::uint16_t k = 0; k < 262; ++k) {
            s.valid[g][k] = map.IsValidKey(0, k);
            if (!s.valid[g][k]) continue;
            const std::uint16_t f[6] = {map.GetMapMaskFrom(0, k), map.GetMapVKeyFrom(0, k),
                                        map.GetMapKeyFrom(0, k),  map.GetMapMaskTo(0, k),
                                        map.GetMapVKeyTo(0, k),   map.GetMapKeyTo(0, k)};
            std::memcpy(s.fields[g][k], f, sizeof f);
        }
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FuzzDongle& d = FuzzDongle::get();
    auto config = d.freshConfig();
    config->SetConfigValue(0, SYSTEM_KeyMapNum, static_cast<std::uint32_t>(data[0] >> 1));
    auto map = CKeyMapU::create(data[0] & 1 ? L"" : L"2.0", d.memory, *config, d.notice, d.language);
    d.writeBlock(1, std::span(data + 1, size - 1));
    if (map->Load(0) != 0) return 0;
    const Snapshot loaded = snapshot(*map);
    // An edit and its removal leave the map as it was.
    map->ActiveKeymapGrp(data[0] & 3);
    if (!map->IsValidKey(0, 0xFF)) {
        map->SetKeyMapInfo(0, 0, 0xFF, 1, 1, 2, 3, 4, 5, 6);
        map->RemoveMapInfo(0, 0xFF);
    }
    if (map->Save(0) != 0) return 0;
    auto again = CKeyMapU::create(data[0] & 1 ? L"" : L"2.0", d.memory, *config, d.notice, d.language);
    if (again->Load(0) != 0) __builtin_trap();
    const Snapshot reloaded = snapshot(*again);
    if (std::memcmp(&loaded, &reloaded, sizeof loaded) != 0) __builtin_trap();
    return 0;
}
