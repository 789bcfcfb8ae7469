#include "lib/keys/ParseKey.h"

#include <array>
#include <string_view>
#include <unordered_map>

#include "platform/input/VirtualKeys.h"

namespace {

struct KeyName {
    const wchar_t* name;
    std::uint16_t keyId;
};

// Later entries would win on a duplicate name; there is none.
constexpr KeyName kKeyNameMap[] = {
    {L"AltGr", 0xEF7E},        {L"Alt_L", 0xEFE9},       {L"Alt_R", 0xEFEA},       {L"AppMail", 0xE0B4},
    {L"AppMedia", 0xE0B5},     {L"AppUser1", 0xE0B6},    {L"AppUser2", 0xE0B7},    {L"AudioDown", 0xE0AE},
    {L"AudioMute", 0xE0AD},    {L"AudioNext", 0xE0B0},   {L"AudioPlay", 0xE0B3},   {L"AudioPrev", 0xE0B1},
    {L"AudioStop", 0xE0B2},    {L"AudioUp", 0xE0AF},     {L"BackSpace", 0xEF08},   {L"Begin", 0xEF58},
    {L"Break", 0xEF6B},        {L"Cancel", 0xEF69},      {L"CapsLock", 0xEFE5},    {L"Clear", 0xEF0B},
    {L"Control_L", 0xEFE3},    {L"Control_R", 0xEFE4},   {L"Delete", 0xEFFF},      {L"Down", 0xEF54},
    {L"Eject", 0xE001},        {L"End", 0xEF57},         {L"Escape", 0xEF1B},      {L"Execute", 0xEF62},
    {L"F1", 0xEFBE},           {L"F2", 0xEFBF},          {L"F3", 0xEFC0},          {L"F4", 0xEFC1},
    {L"F5", 0xEFC2},           {L"F6", 0xEFC3},          {L"F7", 0xEFC4},          {L"F8", 0xEFC5},
    {L"F9", 0xEFC6},           {L"F10", 0xEFC7},         {L"F11", 0xEFC8},         {L"F12", 0xEFC9},
    {L"F13", 0xEFCA},          {L"F14", 0xEFCB},         {L"F15", 0xEFCC},         {L"F16", 0xEFCD},
    {L"F17", 0xEFCE},          {L"F18", 0xEFCF},         {L"F19", 0xEFD0},         {L"F20", 0xEFD1},
    {L"F21", 0xEFD2},          {L"F22", 0xEFD3},         {L"F23", 0xEFD4},         {L"F24", 0xEFD5},
    {L"F25", 0xEFD6},          {L"F26", 0xEFD7},         {L"F27", 0xEFD8},         {L"F28", 0xEFD9},
    {L"F29", 0xEFDA},          {L"F30", 0xEFDB},         {L"F31", 0xEFDC},         {L"F32", 0xEFDD},
    {L"F33", 0xEFDE},          {L"F34", 0xEFDF},         {L"F35", 0xEFE0},         {L"Find", 0xEF68},
    {L"Help", 0xEF6A},         {L"Henkan", 0xEF23},      {L"Home", 0xEF50},        {L"Hyper_L", 0xEFED},
    {L"Hyper_R", 0xEFEE},      {L"Insert", 0xEF63},      {L"KP_0", 0xEFB0},        {L"KP_1", 0xEFB1},
    {L"KP_2", 0xEFB2},         {L"KP_3", 0xEFB3},        {L"KP_4", 0xEFB4},        {L"KP_5", 0xEFB5},
    {L"KP_6", 0xEFB6},         {L"KP_7", 0xEFB7},        {L"KP_8", 0xEFB8},        {L"KP_9", 0xEFB9},
    {L"KP_Add", 0xEFAB},       {L"KP_Begin", 0xEF9D},    {L"KP_Decimal", 0xEFAE},  {L"KP_Delete", 0xEF9F},
    {L"KP_Divide", 0xEFAF},    {L"KP_Down", 0xEF99},     {L"KP_End", 0xEF9C},      {L"KP_Enter", 0xEF8D},
    {L"KP_Equal", 0xEFBD},     {L"KP_F1", 0xEF91},       {L"KP_F2", 0xEF92},       {L"KP_F3", 0xEF93},
    {L"KP_F4", 0xEF94},        {L"KP_Home", 0xEF95},     {L"KP_Insert", 0xEF9E},   {L"KP_Left", 0xEF96},
    {L"KP_Multiply", 0xEFAA},  {L"KP_PageDown", 0xEF9B}, {L"KP_PageUp", 0xEF9A},   {L"KP_Right", 0xEF98},
    {L"KP_Separator", 0xEFAC}, {L"KP_Space", 0xEF80},    {L"KP_Subtract", 0xEFAD}, {L"KP_Tab", 0xEF89},
    {L"KP_Up", 0xEF97},        {L"Left", 0xEF51},        {L"LeftTab", 0xEE20},     {L"Linefeed", 0xEF0A},
    {L"Menu", 0xEF67},         {L"Meta_L", 0xEFE7},      {L"Meta_R", 0xEFE8},      {L"NumLock", 0xEF7F},
    {L"PageDown", 0xEF56},     {L"PageUp", 0xEF55},      {L"Pause", 0xEF13},       {L"Print", 0xEF61},
    {L"Redo", 0xEF66},         {L"Return", 0xEF0D},      {L"Right", 0xEF53},       {L"ScrollLock", 0xEF14},
    {L"Select", 0xEF60},       {L"ShiftLock", 0xEFE6},   {L"Shift_L", 0xEFE1},     {L"Shift_R", 0xEFE2},
    {L"Sleep", 0xE05F},        {L"Super_L", 0xEFEB},     {L"Super_R", 0xEFEC},     {L"SysReq", 0xEF15},
    {L"Tab", 0xEF09},          {L"Undo", 0xEF65},        {L"Up", 0xEF52},          {L"WWWBack", 0xE0A6},
    {L"WWWFavorites", 0xE0AB}, {L"WWWForward", 0xE0A7},  {L"WWWHome", 0xE0AC},     {L"WWWRefresh", 0xE0A8},
    {L"WWWSearch", 0xE0AA},    {L"WWWStop", 0xE0A9},     {L"Zenkaku", 0xEF2A},     {L"Space", 0x0020},
    {L"Exclaim", 0x0021},      {L"DoubleQuote", 0x0022}, {L"Number", 0x0023},      {L"Dollar", 0x0024},
    {L"Percent", 0x0025},      {L"Ampersand", 0x0026},   {L"Apostrophe", 0x0027},  {L"ParenthesisL", 0x0028},
    {L"ParenthesisR", 0x0029}, {L"Asterisk", 0x002A},    {L"Plus", 0x002B},        {L"Comma", 0x002C},
    {L"Minus", 0x002D},        {L"Period", 0x002E},      {L"Slash", 0x002F},       {L"Colon", 0x003A},
    {L"Semicolon", 0x003B},    {L"Less", 0x003C},        {L"Equal", 0x003D},       {L"Greater", 0x003E},
    {L"Question", 0x003F},     {L"At", 0x0040},          {L"BracketL", 0x005B},    {L"Backslash", 0x005C},
    {L"BracketR", 0x005D},     {L"Circumflex", 0x005E},  {L"Underscore", 0x005F},  {L"Grave", 0x0060},
    {L"BraceL", 0x007B},       {L"Bar", 0x007C},         {L"BraceR", 0x007D},      {L"Tilde", 0x007E},
    {L"Lang", 0xEC01},         {L"Hanja", 0xEC02},
};
static_assert(std::size(kKeyNameMap) == 174);

struct ModifierName {
    const wchar_t* name;
    std::uint32_t bit;
};

constexpr ModifierName kModifierNameMap[] = {
    {L"Alt", CParseKey::kAlt},   {L"AltGr", CParseKey::kAltGr}, {L"Control", CParseKey::kControl},
    {L"Meta", CParseKey::kMeta}, {L"Shift", CParseKey::kShift}, {L"Win", CParseKey::kWin},
};

struct VirtualKeyName {
    unsigned index;
    const wchar_t* name;
};

// Virtual key -> key name, for key events without the extended-key flag...
constexpr VirtualKeyName kPlainKeys[] = {
    {8, L"BackSpace"},     {9, L"Tab"},           {12, L"Clear"},       {13, L"Return"},
    {16, L"Shift_L"},      {17, L"Control_L"},    {18, L"Alt_L"},       {19, L"Pause"},
    {20, L"CapsLock"},     {21, L"Lang"},         {25, L"Zenkaku"},     {27, L"Escape"},
    {28, L"Henkan"},       {33, L"KP_PageUp"},    {34, L"KP_PageDown"}, {35, L"KP_End"},
    {36, L"KP_Home"},      {37, L"KP_Left"},      {38, L"KP_Up"},       {39, L"KP_Right"},
    {40, L"KP_Down"},      {41, L"Select"},       {43, L"Execute"},     {44, L"Print"},
    {45, L"KP_Insert"},    {46, L"KP_Delete"},    {47, L"Help"},        {91, L"Super_L"},
    {92, L"Super_R"},      {93, L"Menu"},         {95, L"Sleep"},       {96, L"KP_0"},
    {97, L"KP_1"},         {98, L"KP_2"},         {99, L"KP_3"},        {100, L"KP_4"},
    {101, L"KP_5"},        {102, L"KP_6"},        {103, L"KP_7"},       {104, L"KP_8"},
    {105, L"KP_9"},        {106, L"KP_Multiply"}, {107, L"KP_Add"},     {108, L"KP_Separator"},
    {109, L"KP_Subtract"}, {110, L"KP_Decimal"},  {112, L"F1"},         {113, L"F2"},
    {114, L"F3"},          {115, L"F4"},          {116, L"F5"},         {117, L"F6"},
    {118, L"F7"},          {119, L"F8"},          {120, L"F9"},         {121, L"F10"},
    {122, L"F11"},         {123, L"F12"},         {124, L"F13"},        {125, L"F14"},
    {126, L"F15"},         {127, L"F16"},         {128, L"F17"},        {129, L"F18"},
    {130, L"F19"},         {131, L"F20"},         {132, L"F21"},        {133, L"F22"},
    {134, L"F23"},         {135, L"F24"},         {144, L"NumLock"},    {145, L"ScrollLock"},
    {160, L"Shift_L"},     {161, L"Shift_R"},     {162, L"Control_L"},  {163, L"Control_R"},
    {164, L"Alt_L"},       {165, L"Alt_R"},
};

// ...and with it (index 256 + virtual key).
constexpr VirtualKeyName kExtendedKeys[] = {
    {3, L"Break"},        {12, L"Clear"},
    {13, L"KP_Enter"},    {16, L"Shift_R"},
    {17, L"Control_R"},   {18, L"Alt_R"},
    {21, L"Lang"},        {25, L"Hanja"},
    {33, L"PageUp"},      {34, L"PageDown"},
    {35, L"End"},         {36, L"Home"},
    {37, L"Left"},        {38, L"Up"},
    {39, L"Right"},       {40, L"Down"},
    {41, L"Select"},      {43, L"Execute"},
    {44, L"Print"},       {45, L"Insert"},
    {46, L"Delete"},      {47, L"Help"},
    {91, L"Super_L"},     {92, L"Super_R"},
    {93, L"Menu"},        {108, L"KP_Separator"},
    {111, L"KP_Divide"},  {124, L"F13"},
    {125, L"F14"},        {126, L"F15"},
    {127, L"F16"},        {128, L"F17"},
    {129, L"F18"},        {130, L"F19"},
    {131, L"F20"},        {132, L"F21"},
    {133, L"F22"},        {134, L"F23"},
    {135, L"F24"},        {144, L"NumLock"},
    {160, L"Shift_L"},    {161, L"Shift_R"},
    {162, L"Control_L"},  {163, L"Control_R"},
    {164, L"Alt_L"},      {165, L"Alt_R"},
    {166, L"WWWBack"},    {167, L"WWWForward"},
    {168, L"WWWRefresh"}, {169, L"WWWStop"},
    {170, L"WWWSearch"},  {171, L"WWWFavorites"},
    {172, L"WWWHome"},    {173, L"AudioMute"},
    {174, L"AudioDown"},  {175, L"AudioUp"},
    {176, L"AudioNext"},  {177, L"AudioPrev"},
    {178, L"AudioStop"},  {179, L"AudioPlay"},
    {180, L"AppMail"},    {181, L"AppMedia"},
    {182, L"AppUser1"},   {183, L"AppUser2"},
    {229, L"Lang"},
};

constexpr unsigned kNoVirtualKey = 255;

struct KeyNameMaps {
    std::unordered_map<std::wstring_view, std::uint16_t> s_nameToKeyMap;
    std::unordered_map<std::uint16_t, std::wstring_view> s_keyToNameMap;
    std::unordered_map<std::wstring_view, std::uint32_t> s_nameToModifierMap;
    std::unordered_map<std::uint32_t, std::wstring_view> s_modifierToNameMap;
    std::array<std::uint16_t, 512> kVirtualKeyMap{};

    KeyNameMaps() {
        for (const auto& [name, keyId] : kKeyNameMap) {
            s_nameToKeyMap[name] = keyId;
            s_keyToNameMap[keyId] = name;
        }
        for (const auto& [name, bit] : kModifierNameMap) {
            s_nameToModifierMap[name] = bit;
            s_modifierToNameMap[bit] = name;
        }
        for (const auto& [index, name] : kPlainKeys) kVirtualKeyMap[index] = s_nameToKeyMap.at(name);
        for (const auto& [index, name] : kExtendedKeys) kVirtualKeyMap[256 + index] = s_nameToKeyMap.at(name);
    }
};

const KeyNameMaps& initKeyNameMaps() {
    static const KeyNameMaps maps;
    return maps;
}

// The code of a text's first character as a 16-bit unit: a character beyond the 16-bit range counts as
// its leading surrogate, as in the 16-bit texts the key IDs were defined on.
std::uint16_t FirstUnit(const std::wstring& text) {
    if (text.empty()) return 0;
    const auto ch = static_cast<std::uint32_t>(text.front());
    return static_cast<std::uint16_t>(ch > 0xFFFF ? 0xD800 + ((ch - 0x10000) >> 10) : ch);
}

}  // namespace

bool CParseKey::parseModifiers(std::wstring& text, std::uint32_t& mask) {
    const auto& maps = initKeyNameMaps();
    mask = 0;
    if (text.find(L'+') == std::wstring::npos) return true;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(L'+', start), text.size());
        const std::wstring_view field = std::wstring_view(text).substr(start, end - start);
        const auto it = maps.s_nameToModifierMap.find(field);
        if (it == maps.s_nameToModifierMap.end()) {
            text = std::wstring(field);
            return true;
        }
        mask |= it->second;
        start = end + 1;
    }
    return true;
}

bool CParseKey::parseKey(const std::wstring& text, std::uint16_t& keyId) {
    const auto& maps = initKeyNameMaps();
    const auto it = maps.s_nameToKeyMap.find(text);
    keyId = it != maps.s_nameToKeyMap.end() ? it->second : FirstUnit(text);
    return true;
}

unsigned CParseKey::virtualKeyOfId(std::uint16_t keyId, const tw::input::IKeyboardModel& keyboard) {
    if (keyId < 128)
        return static_cast<std::uint16_t>(keyboard.vkKeyScan(static_cast<char16_t>(keyId))) & 0xFF;
    const auto& table = initKeyNameMaps().kVirtualKeyMap;
    for (unsigned i = 1; i < table.size(); ++i) {
        if (table[i] == keyId) return i & 0xFF;
    }
    return kNoVirtualKey;
}

std::uint32_t CParseKey::parseKeyStr2Val(const std::wstring& text,
                                         const tw::input::IKeyboardModel& keyboard) {
    std::wstring keyText = text;
    std::uint32_t mask = 0;
    std::uint16_t keyId = 0;
    parseModifiers(keyText, mask);
    parseKey(keyText, keyId);
    return mask * 65536 + virtualKeyOfId(keyId, keyboard);
}

std::wstring CParseKey::keyToText(std::uint16_t keyId, std::uint32_t mask) {
    const auto& maps = initKeyNameMaps();
    std::wstring text;
    for (std::uint32_t bit = 1; bit <= 0x8000; bit <<= 1) {
        if ((mask & bit) == 0) continue;
        if (const auto it = maps.s_modifierToNameMap.find(bit); it != maps.s_modifierToNameMap.end()) {
            text += it->second;
            text += L'+';
        }
    }
    if (keyId != 0) {
        if (const auto it = maps.s_keyToNameMap.find(keyId); it != maps.s_keyToNameMap.end()) {
            text += it->second;
        } else if (keyId <= 32 || keyId > 126) {
            static constexpr wchar_t kHex[] = L"0123456789abcdef";
            text += L"\\u";
            for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(keyId >> shift) & 0xF];
        } else {
            text += static_cast<wchar_t>(keyId);
        }
    } else if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

wchar_t CParseKey::vkToChar(unsigned virtualKey, std::uint32_t lParam, tw::input::IKeyboardModel& keyboard) {
    namespace vk = tw::input::vk;
    tw::input::KeyboardState state = keyboard.keyboardState();
    for (const unsigned modifier : {vk::Shift, vk::LShift, vk::RShift, vk::Control, vk::LControl,
                                    vk::RControl, vk::Menu, vk::LMenu, vk::RMenu, vk::LWin, vk::RWin}) {
        state[modifier] = 0;
    }
    char16_t buffer[2] = {};
    const int count = keyboard.toUnicode(virtualKey, (lParam >> 16) & 0xFF, state, buffer, 2);
    return count == 1 ? static_cast<wchar_t>(buffer[0]) : 0;
}

std::uint16_t CParseKey::keyIdFromVirtualKey(unsigned virtualKey, bool extended) {
    if (virtualKey > 0xFF) return 0;
    return initKeyNameMaps().kVirtualKeyMap[(extended ? 256 : 0) + virtualKey];
}

std::optional<bool> CParseKey::isExtendedKeyId(std::uint16_t keyId) {
    const auto& table = initKeyNameMaps().kVirtualKeyMap;
    bool plain = false;
    bool extended = false;
    for (unsigned i = 1; i < table.size() && keyId != 0; ++i) {
        if (table[i] == keyId) (i >= 256 ? extended : plain) = true;
    }
    if (plain == extended) return std::nullopt;
    return extended;
}

unsigned CParseKey::scanCodeFromKeyId(std::uint16_t keyId, const tw::input::IKeyboardModel& keyboard) {
    return keyboard.mapVirtualKey(virtualKeyOfId(keyId, keyboard), tw::input::MapType::VkToVsc);
}
