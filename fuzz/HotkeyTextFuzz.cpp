// Hotkey text on any bytes (read as UTF-8): parsing must not crash, and a parsed key that has a printed
// form (a name or a printable character) must print as a text that parses back to the same mask and key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/keys/ParseKey.h"
#include "lib/base/Utf8Text.h"
#include "platform/input/UsKeyboardModel.h"

namespace {

bool PrintsBack(std::uint16_t keyId) {
    if (keyId >= 0x21 && keyId <= 0x7E) return true;
    const std::wstring name = CParseKey::keyToText(keyId, 0);
    // The key AltGr reads as the modifier of that name once other modifiers precede it.
    return !name.empty() && !name.starts_with(L"\\u") && name != L"AltGr";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tw::input::UsKeyboardModel keyboard;
    const std::wstring original =
        tw::WideFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

    std::wstring text = original;
    std::uint32_t mask = 0;
    std::uint16_t keyId = 0;
    CParseKey::parseModifiers(text, mask);
    CParseKey::parseKey(text, keyId);
    const std::uint32_t value = CParseKey::parseKeyStr2Val(original, keyboard);
    if ((value >> 16) != mask || (value & 0xFFFF) > 0xFF) __builtin_trap();
    CParseKey::scanCodeFromKeyId(keyId, keyboard);

    if (keyId != 0 && PrintsBack(keyId)) {
        std::wstring printed = CParseKey::keyToText(keyId, mask);
        std::uint32_t printedMask = 0;
        std::uint16_t printedKey = 0;
        CParseKey::parseModifiers(printed, printedMask);
        CParseKey::parseKey(printed, printedKey);
        if (printedMask != mask || printedKey != keyId) __builtin_trap();
    }

    if (size >= 2) CParseKey::keyIdFromVirtualKey(data[0] | (data[1] << 8), size % 2 == 0);
    return 0;
}
