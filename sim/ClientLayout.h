#pragma once

#include <optional>
#include <string_view>

namespace tw::sim {

// The keyboard layout a virtual client types with: US, the French and German Windows layouts, a US Mac,
// and Korean (US keys with the 2-set Hangul input method).
enum class ClientLayout { Us, Fr, De, Mac, Ko };

// "us", "fr", "de", "mac", "ko".
std::string_view layoutName(ClientLayout layout);
std::optional<ClientLayout> parseLayoutName(std::string_view text);

}  // namespace tw::sim
