#pragma once

#include <cstdint>
#include <string_view>

class CHIDTrans;

// The word that ends a PIN.
inline constexpr std::uint8_t kPinEnd = 0x0A;

// Types a PIN to the dongle in pairing mode: one key word with the low 8 bits of every UTF-16 unit, in
// order, then kPinEnd.
void SendPinKeys(CHIDTrans& trans, std::uint16_t device, std::u16string_view pin);
