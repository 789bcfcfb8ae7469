#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tw::twctl {

// A key stroke for the client: a HID keyboard usage and the system hot-key flags held around it
// (0x01 Alt, 0x02 Ctrl, 0x04 Shift, 0x08 Win).
struct KeyStroke {
    std::uint16_t modifiers = 0;
    std::uint8_t usage = 0;
};

// Reads "Ctrl+Shift+a", "Alt+F4", "Enter" or a bare usage in hex or of two or more decimal digits
// ("0x28", "40"; a single digit is that digit's key). Names are matched without regard to case.
// Nothing for text that names no key.
std::optional<KeyStroke> parseKeyText(std::string_view text);

}  // namespace tw::twctl
