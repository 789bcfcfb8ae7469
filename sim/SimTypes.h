#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw::sim {

// The four firmware generations a virtual dongle can speak.
enum class InterfaceVersion { V10, V14, V20, V21 };

inline constexpr std::uint16_t kVendorId = 0x1D54;
inline constexpr std::uint16_t kProduct1x = 0xB001;
inline constexpr std::uint16_t kProduct2x = 0xB002;
inline constexpr std::uint16_t kDongleUsagePage = 0xFFA0;

// A Bluetooth device address in the byte order in which the dongle reports it.
using BdAddr = std::array<std::uint8_t, 6>;

bool isOneX(InterfaceVersion version);
std::uint16_t productIdOf(InterfaceVersion version);
// "2.1", "2.0", "1.4", "1.0".
std::string_view versionName(InterfaceVersion version);
std::optional<InterfaceVersion> parseVersionName(std::string_view text);

}  // namespace tw::sim
