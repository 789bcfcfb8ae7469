#pragma once

#include <cstdint>
#include <filesystem>

#include "lib/flash/TkAccessMemory.h"

// A dongle's Bluetooth identity (name and address) kept on the PC while a device-function change rewrites
// the module's EEPROM: saved before the EEPROM is touched and removed once the change is done, so that a
// change cut short (the process killed, the dongle pulled out) can give the dongle its identity back. One
// file per device index, "tw_identity<N>" in the configuration folder beside the settings.
class IdentityFile {
  public:
    explicit IdentityFile(std::uint16_t device);

    // False when there is no configuration folder or the file could not be written whole.
    bool Save(const CTkAccMem::Identity& identity) const;
    // False when the file is missing or does not hold a name and an assigned address.
    bool Load(CTkAccMem::Identity& identity) const;
    void Remove() const;

  private:
    std::filesystem::path m_path;  // empty without a configuration folder
};
