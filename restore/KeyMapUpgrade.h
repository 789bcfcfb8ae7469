#pragma once

#include <cstdint>

class CConfigMgr;
class CLangLibrary;
class CTkAccMem;
namespace tw::sys {
class IUserNotice;
}

// Brings a format-1.0 key map in the dongle's user area 2 to format 2.0: every mapping in use goes into
// group 0 (the first client's) of a new map, which replaces the old one in the area. The caller then
// records KeyMapVer "2.0". Results are 0 or the code of the failed read or write.
std::int32_t UpgradeKeyMapV10(std::uint16_t device, CTkAccMem& memory, CConfigMgr& config,
                              tw::sys::IUserNotice& notice, const CLangLibrary& language);
