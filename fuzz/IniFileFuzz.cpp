// The INI reader on any bytes: it must not crash or read out of bounds, and what it saves must read
// back to the same text (saving, loading and saving again changes nothing).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/settings/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CIniFileW ini;
    ini.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string saved = ini.SaveText();

    CIniFileW again;
    again.LoadText(saved);
    if (again.SaveText() != saved) __builtin_trap();
    if (again.GetSections().size() != ini.GetSections().size()) __builtin_trap();
    return 0;
}
