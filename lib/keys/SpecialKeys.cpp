#include "lib/keys/SpecialKeys.h"

namespace tw::keys {

namespace {

// The dongle's own spelling, "Fast Foward" included.
constexpr std::string_view kNames[kNamedSpecialKeys] = {"Power",          "Menu",
                                                        "Fast Foward",    "Rewind",
                                                        "Scan Next File", "Scan Previous File",
                                                        "Stop",           "Eject",
                                                        "Play/Pause",     "Mute",
                                                        "Volume Up",      "Volume Down",
                                                        "Email Reader",   "Internet Browser",
                                                        "Screen Saver",   "Search",
                                                        "Home",           "Back",
                                                        "Call",           "Power+"};

constexpr std::uint8_t kPlayPause = 8;

}  // namespace

std::string_view specialKeyName(std::uint8_t code, std::uint32_t deviceFunction) {
    if (code >= kNamedSpecialKeys) return {};
    if (code == kPlayPause && deviceFunction != kPlayPauseDeviceFunction) return "Play";
    return kNames[code];
}

std::string specialKeyCellText(std::uint8_t code) {
    if (code == kNoSpecialKey) return {};
    return std::to_string(code < kNamedSpecialKeys ? code : 0);
}

}  // namespace tw::keys
