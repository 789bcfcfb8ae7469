#include "restore/KeyMapUpgrade.h"

#include "lib/base/CLog.h"
#include "lib/keys/KeyMapV10.h"
#include "lib/keys/KeyMapV20.h"

std::int32_t UpgradeKeyMapV10(std::uint16_t device, CTkAccMem& memory, CConfigMgr& config,
                              tw::sys::IUserNotice& notice, const CLangLibrary& language) {
    CKeyMapV10 old(memory, config, notice, language);
    if (std::int32_t r = old.Load(device)) return r;
    CKeyMapV20 upgraded(memory, config, notice, language);
    // The area still holds the old table, which a format-2.0 load takes for no map: it starts empty.
    if (std::int32_t r = upgraded.Load(device)) return r;
    upgraded.ActiveKeymapGrp(0);
    std::size_t moved = 0;
    for (std::uint16_t key = 0; key < CKeyMapV10::kEntries; ++key) {
        if (!old.IsValidKey(device, key)) continue;
        if (moved == CKeyMapV20::kRecords) {
            CLog::getInstance().print(
                __FILE__, __LINE__,
                "%z2[WARNING] The old key map holds more than %d mappings; the rest are "
                "dropped.\n",
                static_cast<int>(CKeyMapV20::kRecords));
            break;
        }
        upgraded.SetKeyMapInfo(device, 0, key, 1, old.GetMapMaskFrom(device, key),
                               old.GetMapVKeyFrom(device, key), old.GetMapKeyFrom(device, key),
                               old.GetMapMaskTo(device, key), old.GetMapVKeyTo(device, key),
                               old.GetMapKeyTo(device, key));
        ++moved;
    }
    return upgraded.Save(device);
}
