#pragma once

#include "sim/SimEeprom.h"
#include "sim/SimFlash.h"
#include "sim/SimOptions.h"

namespace tw::sim {

// Writes what a dongle leaves the factory with: the flash structures of the layout options (or a blank
// flash) and the module EEPROM loaded with device function 1's configuration, the dongle's name and
// Bluetooth address patched in. 32-bit values are stored as two little-endian words, high word first.
void writeFactoryImage(SimFlash& flash, SimEeprom& eeprom, const DongleOptions& options);

// Stores v as the flash structures keep 32-bit values (high word first, each word little-endian).
void putSwapped32(std::uint8_t* at, std::uint32_t v);

}  // namespace tw::sim
