#pragma once

#include <cstdint>

#include "lib/flash/TkAccessMemory.h"

// What the dongle's configuration block holds, looked at without changing the dongle or the PC's files.
enum class DongleConfigState {
    Unreadable,  // no flash layout or a failed read: nothing can be said
    Blank,       // no "BTC CONFIX" header: a new dongle, or one whose user areas an update erased
    Damaged,     // a header whose text does not fit the block or does not match its checksum
    Intact,
};

// Finds the dongle's flash layout (a few tries, as the configuration store does at start-up) and reads
// its configuration block.
DongleConfigState CheckDongleConfig(CTkAccMem& memory, std::uint16_t device);
