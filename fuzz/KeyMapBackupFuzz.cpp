// A key-map backup file on any bytes, restored in the format the first byte picks: a short file is
// refused; anything else reaches the dongle as it stands (a backup taken at once gives back the bytes the
// restore took) and loads without harm.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzDongle.h"
#include "lib/keys/IKeyMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FuzzDongle& d = FuzzDongle::get();
    auto config = d.freshConfig();
    config->SetConfigValue(0, SYSTEM_KeyMapNum, 256u);
    const bool v10 = data[0] & 1;
    auto map = CKeyMapU::create(v10 ? L"" : L"2.0", d.memory, *config, d.notice, d.language);
    std::filesystem::create_directories(IKeyMap::GetKeymapWinFileName(0).parent_path());
    for (const auto& path : {IKeyMap::GetKeymapWinFileName(0), IKeyMap::GetKeymapMacFileName(0)}) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    const std::size_t needed = v10 ? 3328 : 4096;
    const std::int32_t restored = map->Restore(0);
    if ((restored == 0) != (size - 1 >= needed)) __builtin_trap();
    if (restored == 0) {
        if (map->Backup(0) != 0) __builtin_trap();
        for (const auto& path : {IKeyMap::GetKeymapWinFileName(0), IKeyMap::GetKeymapMacFileName(0)}) {
            std::ifstream file(path, std::ios::binary);
            const std::string backup{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            if (backup.size() != needed || std::memcmp(backup.data(), data + 1, needed) != 0) __builtin_trap();
        }
    }
    map->Load(0);
    for (std::uint16_t k = 0; k < 262; ++k) {
        if (map->IsValidKey(0, k)) map->GetMapKeyTo(0, k);
    }
    return 0;
}
