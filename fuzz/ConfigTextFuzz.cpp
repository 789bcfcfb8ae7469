// Configuration text on any bytes, carried by a sound block: it is taken as it stands, every key reads
// without harm, and what is saved loads back to the same text on the next start.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzDongle.h"
#include "lib/settings/ConfigChecksum.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > CConfigMgr::kMaxTextSize) return 0;
    FuzzDongle& d = FuzzDongle::get();
    tw::flash::USER0_HDR h;
    std::memcpy(h.signature.data(), tw::flash::USER0_HDR::kSignature, 10);
    h.checkFlag = 1;
    h.formatVersion = 1;
    h.dataOffset = 512;
    h.dataSize = static_cast<std::uint32_t>(size);
    h.dataChecksum = checksum::of(std::span(data, size));
    std::uint8_t block[4096] = {};
    h.toBytes(std::span<std::uint8_t, 128>(block, 128));
    std::memcpy(block + 512, data, size);
    d.writeBlock(0, block);

    auto config = d.freshConfig();
    if (config->InitConfig(0) != 0) __builtin_trap();
    readEveryKey(*config, 0);
    const std::string text = config->GetConfigText(0);
    // A text too large for the block stays on the PC only; anything else reaches the dongle and comes back.
    if (config->UpdateConfig(0, true) != 0) return 0;
    auto again = d.freshConfig();
    if (again->InitConfig(0) != 0 || again->GetConfigText(0) != text) __builtin_trap();
    return 0;
}
