// The dongle's configuration block on any bytes: loading it must not crash or read out of bounds, and a
// successful load leaves file and block describing the same text.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzDongle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzDongle& d = FuzzDongle::get();
    d.writeBlock(0, std::span(data, size));
    auto config = d.freshConfig();
    if (config->InitConfig(0) != 0) return 0;
    readEveryKey(*config, 0);
    std::error_code error;
    const auto fileSize = std::filesystem::file_size(config->GetConfigFileName(0), error);
    if (error || fileSize != config->header(0).dataSize) __builtin_trap();
    return 0;
}
