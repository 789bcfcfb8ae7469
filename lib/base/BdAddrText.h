#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/base/TWDevTypes.h"

namespace tw {

// The text form of a BD address: six two-digit lower-case hex groups joined by ':', last byte first
// ("ff:ee:dd:cc:bb:aa" for the bytes aa bb cc dd ee ff as the dongle reports them).
std::string formatBdAddr(const BDAddr& addr);
// Reads that form (either case); nothing for anything else.
std::optional<BDAddr> parseBdAddr(std::string_view text);
// False for all zeros and all ones: what an unset or unknown address reads as, and the placeholder a
// module configuration image carries until a dongle's own address is written into it.
bool isAssignedBdAddr(const BDAddr& addr);

}  // namespace tw
