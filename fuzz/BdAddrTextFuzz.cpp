// BD address text on any bytes (read as UTF-8): parsing must not crash, and an address it calls well
// formed prints as a text that parses back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/settings/ConfigMgr.h"
#include "lib/base/Utf8Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = tw::WideFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    BDAddr bytes;
    if (!CConfigMgr::convertMac2Byte(text, bytes)) return 0;
    const std::wstring printed = CConfigMgr::convertBYTE2Mac(bytes);
    BDAddr again;
    if (!CConfigMgr::convertMac2Byte(printed, again) || again != bytes || printed.size() != 17)
        __builtin_trap();
    return 0;
}
