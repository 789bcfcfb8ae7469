#include "platform/x11/XKeyboardModel.h"

#include "platform/input/ScanCodeMap.h"
#include "platform/input/VirtualKeys.h"
#include "platform/x11/EvdevScanCodes.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <string>

namespace tw::x11 {
namespace {

using input::KeyChar;
using input::ScanCode;
namespace vk = input::vk;

struct DeadAccent {
    xkb_keysym_t sym;
    char32_t accent;  // what the dead key types on its own
};

constexpr ScanCode kRightAltPosition{0x38, true};
constexpr ScanCode kHangulKey{0xF2, false};
constexpr ScanCode kHanjaKey{0xF1, false};

constexpr DeadAccent kDeadAccents[] = {
    {XKB_KEY_dead_grave, U'`'},       {XKB_KEY_dead_acute, U'\u00B4'},   {XKB_KEY_dead_circumflex, U'^'},
    {XKB_KEY_dead_tilde, U'~'},       {XKB_KEY_dead_macron, U'\u00AF'},  {XKB_KEY_dead_breve, U'\u02D8'},
    {XKB_KEY_dead_abovedot, U'\u02D9'}, {XKB_KEY_dead_diaeresis, U'\u00A8'},
    {XKB_KEY_dead_abovering, U'\u02DA'}, {XKB_KEY_dead_doubleacute, U'\u02DD'},
    {XKB_KEY_dead_caron, U'\u02C7'},  {XKB_KEY_dead_cedilla, U'\u00B8'}, {XKB_KEY_dead_ogonek, U'\u02DB'},
};

// Virtual keys of the punctuation that layouts share with the US one.
unsigned oemKeyOf(char32_t ch) {
    switch (ch) {
    case ';': return vk::Oem1;
    case '=': return vk::OemPlus;
    case ',': return vk::OemComma;
    case '-': return vk::OemMinus;
    case '.': return vk::OemPeriod;
    case '/': return vk::Oem2;
    case '`': return vk::Oem3;
    case '[': return vk::Oem4;
    case '\\': return vk::Oem5;
    case ']': return vk::Oem6;
    case '\'': return vk::Oem7;
    default: return 0;
    }
}

std::string composeLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

}  // namespace

std::unique_ptr<XKeyboardModel> XKeyboardModel::create() {
    auto connection = XConnection::open();
    if (!connection) {
        return nullptr;
    }
    auto model = std::make_unique<XKeyboardModel>(connection->display());
    model->m_ownConnection = std::move(connection);
    return model;
}

XKeyboardModel::XKeyboardModel(Display* display) : m_display(display) {
    int opcode = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &m_xkbEventBase, &errorBase, &major, &minor)) {
        const unsigned long mask = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
        XkbSelectEvents(display, XkbUseCoreKbd, mask, mask);
        XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
    }
    load();
}

XKeyboardModel::~XKeyboardModel() { unload(); }  // the connection, when owned, closes after

void XKeyboardModel::unload() {
    xkb_compose_state_unref(m_compose);
    xkb_compose_table_unref(m_composeTable);
    xkb_state_unref(m_work);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
    m_compose = nullptr;
    m_composeTable = nullptr;
    m_work = nullptr;
    m_keymap = nullptr;
    m_context = nullptr;
    m_vk = {};
    m_scan = {};
    m_markerKeycode = 0;
    m_rightAltIsAltGr = false;
}

void XKeyboardModel::load() {
    xcb_connection_t* connection = XGetXCBConnection(m_display);
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        return;
    }
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (m_context == nullptr || device < 0) {
        return;
    }
    m_keymap = xkb_x11_keymap_new_from_device(m_context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_keymap == nullptr) {
        return;
    }
    m_work = xkb_state_new(m_keymap);

    // The locale's compose table; a locale without one (plain C) borrows the common UTF-8 table.
    const std::string locale = composeLocale();
    m_composeTable = xkb_compose_table_new_from_locale(m_context, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (m_composeTable == nullptr) {
        m_composeTable = xkb_compose_table_new_from_locale(m_context, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
    }
    if (m_composeTable != nullptr) {
        m_compose = xkb_compose_state_new(m_composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    }

    XkbStateRec state{};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    m_group = state.group;
    m_numLockMask = XkbKeysymToModifiers(m_display, XK_Num_Lock);
    m_level3Mask = XkbKeysymToModifiers(m_display, XK_ISO_Level3_Shift);
    m_altMask = XkbKeysymToModifiers(m_display, XK_Alt_L);
    m_superMask = XkbKeysymToModifiers(m_display, XK_Super_L);
    m_scrollLockMask = XkbKeysymToModifiers(m_display, XK_Scroll_Lock);
    const Atom scrollLock = XInternAtom(m_display, "Scroll Lock", True);
    int index = -1;
    m_scrollLockIndex = scrollLock != None && XkbGetNamedIndicator(m_display, scrollLock, &index, nullptr, nullptr,
                                                                   nullptr) ? index : -1;
    if (m_tracking) {
        readLockState();
    }

    // The bracket marker needs a key that types nothing anywhere: the highest keycode without symbols.
    const xkb_keycode_t minKey = xkb_keymap_min_keycode(m_keymap);
    const xkb_keycode_t maxKey = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(m_keymap), 255);
    for (xkb_keycode_t key = maxKey; key >= minKey && key > 8 && m_markerKeycode == 0; --key) {
        if (xkb_keymap_num_layouts_for_key(m_keymap, key) == 0) {
            m_markerKeycode = key;
        }
    }
    buildVirtualKeys();
}

void XKeyboardModel::buildVirtualKeys() {
    const unsigned rightAlt = EvdevScanCodes::keycodeOf(kRightAltPosition);
    m_rightAltIsAltGr = firstLevelSym(rightAlt, false) == XKB_KEY_ISO_Level3_Shift;
    m_vk = {};
    m_scan = {};
    const unsigned maxKey = std::min<unsigned>(xkb_keymap_max_keycode(m_keymap), 255);
    for (unsigned key = xkb_keymap_min_keycode(m_keymap); key <= maxKey; ++key) {
        m_vk[0][key] = static_cast<std::uint8_t>(positionalOrTypedVk(key, false));
        m_vk[1][key] = static_cast<std::uint8_t>(positionalOrTypedVk(key, true));
        m_scan[key] = koreanOrPositionalScan(key);
    }
}

// Korean layouts put Hangul and Hanja on keys of their own or on the right Alt and Ctrl keys. Either
// way they are reported as a Korean keyboard reports them: Hangul on the right Alt position keeps that
// position's code, elsewhere it has the Hangul key's code, and Hanja always has the Hanja key's code,
// so that neither reaches a client as a modifier.
input::ScanCode XKeyboardModel::koreanOrPositionalScan(unsigned keycode) const {
    const ScanCode position = EvdevScanCodes::scanCodeOf(keycode);
    switch (firstLevelSym(keycode, false)) {
    case XKB_KEY_Hangul: return position == kRightAltPosition ? position : kHangulKey;
    case XKB_KEY_Hangul_Hanja: return kHanjaKey;
    default: return position;
    }
}

bool XKeyboardModel::handleEvent(const XEvent& event) {
    if (event.type == MappingNotify) {
        XMappingEvent copy = event.xmapping;
        XRefreshKeyboardMapping(&copy);
    }
    if (m_xkbEventBase < 0 || event.type != m_xkbEventBase) {
        return false;
    }
    const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
    if (xkb.any.xkb_type == XkbIndicatorStateNotify) {
        m_indicators = xkb.indicators.state;
        return false;
    }
    if (xkb.any.xkb_type == XkbStateNotify) {
        m_lockedMods = xkb.state.locked_mods;
        if (static_cast<unsigned>(xkb.state.group) == m_group) {
            return false;
        }
        // The user switched to another layout of the keymap.
        m_group = xkb.state.group;
        buildVirtualKeys();
        return true;
    }
    if (xkb.any.xkb_type != XkbNewKeyboardNotify && xkb.any.xkb_type != XkbMapNotify) {
        return false;
    }
    unload();
    load();
    return true;
}

void XKeyboardModel::refresh() {
    XSync(m_display, False);  // so that a change the server made before now is among the events
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        handleEvent(event);
    }
}

unsigned XKeyboardModel::firstLevelSym(unsigned keycode, bool numLock) const {
    if (m_work == nullptr) {
        return 0;
    }
    xkb_state_update_mask(m_work, 0, 0, numLock ? m_numLockMask : 0, 0, 0, m_group);
    return xkb_state_key_get_one_sym(m_work, keycode);
}

unsigned XKeyboardModel::positionalOrTypedVk(unsigned keycode, bool numLock) const {
    if (keycode == m_markerKeycode) {
        return vk::Cancel;
    }
    switch (firstLevelSym(keycode, numLock)) {
    case XKB_KEY_Hangul: return vk::Kana;
    case XKB_KEY_Hangul_Hanja: return vk::Hanja;
    default: break;
    }
    const ScanCode scan = EvdevScanCodes::scanCodeOf(keycode);
    const unsigned positional = input::ScanCodeMap::virtualKeyOf(scan, numLock);
    const char32_t typed = xkb_keysym_to_utf32(firstLevelSym(keycode, numLock));
    const bool digitRow = !scan.extended && scan.code >= 0x02 && scan.code <= 0x0B;
    const bool keypad = positional >= vk::Numpad0 && positional <= vk::Divide;
    if (digitRow || keypad || typed < 0x21) {
        return positional;
    }
    if (typed >= 'a' && typed <= 'z') {
        return typed - 'a' + 'A';
    }
    if (typed >= 'A' && typed <= 'Z') {
        return typed;
    }
    const unsigned oem = oemKeyOf(typed);
    return oem != 0 ? oem : positional;
}

unsigned XKeyboardModel::virtualKeyOfKeycode(unsigned keycode, bool numLock) const {
    return keycode < 256 ? m_vk[numLock ? 1 : 0][keycode] : 0;
}

ScanCode XKeyboardModel::scanCodeOfKeycode(unsigned keycode) const {
    return keycode == m_markerKeycode || keycode >= 256 ? ScanCode{} : m_scan[keycode];
}

unsigned XKeyboardModel::keycodeOf(unsigned virtualKey, ScanCode scan) const {
    return virtualKey == vk::Cancel && scan.code == 0 ? m_markerKeycode : keycodeOfVirtualKey(virtualKey);
}

unsigned XKeyboardModel::keycodeOfVirtualKey(unsigned virtualKey) const {
    virtualKey = vk::leftKeyOf(virtualKey);
    // The key at the usual position first, so that Home names the Home key rather than keypad 7.
    const unsigned usual = EvdevScanCodes::keycodeOf(input::ScanCodeMap::scanCodeOf(virtualKey));
    if (usual != 0 && (m_vk[0][usual] == virtualKey || m_vk[1][usual] == virtualKey)) {
        return usual;
    }
    for (unsigned key = 8; key < 256; ++key) {
        if (key != m_markerKeycode && (m_vk[0][key] == virtualKey || m_vk[1][key] == virtualKey)) {
            return key;
        }
    }
    return 0;
}

unsigned XKeyboardModel::modifierMaskOf(unsigned hotkeyModifiers) const {
    return ((hotkeyModifiers & 0x1) ? m_altMask : 0) | ((hotkeyModifiers & 0x2) ? ControlMask : 0) |
           ((hotkeyModifiers & 0x4) ? ShiftMask : 0) | ((hotkeyModifiers & 0x8) ? m_superMask : 0);
}

unsigned XKeyboardModel::virtualKeyOf(ScanCode scan, const input::KeyboardState& state) const {
    if (scan.code == 0) {
        return 0;
    }
    return virtualKeyOfKeycode(EvdevScanCodes::keycodeOf(scan), state[vk::NumLock] & input::kKeyToggled);
}

ScanCode XKeyboardModel::scanCodeOf(unsigned virtualKey) const {
    const unsigned key = keycodeOfVirtualKey(virtualKey);
    return key == 0 ? ScanCode{} : EvdevScanCodes::scanCodeOf(key);
}

KeyChar XKeyboardModel::keyChar(unsigned virtualKey, ScanCode scan, const input::KeyLevel& level) const {
    if (m_work == nullptr) {
        return {};
    }
    unsigned key = scan.code != 0 ? EvdevScanCodes::keycodeOf(scan) : 0;
    if (key == 0) {
        key = keycodeOfVirtualKey(virtualKey);
    }
    if (key == 0 || key == m_markerKeycode) {
        return {};
    }
    const bool keypadCharacter = (virtualKey >= vk::Numpad0 && virtualKey <= vk::Numpad0 + 9) ||
                                 virtualKey == vk::Decimal;
    const unsigned depressed = (level.shift ? ShiftMask : 0) | (level.altGr ? m_level3Mask : 0);
    const unsigned locked = (level.capsLock ? LockMask : 0) | (keypadCharacter ? m_numLockMask : 0);
    xkb_state_update_mask(m_work, depressed, 0, locked, 0, 0, m_group);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(m_work, key);
    for (const DeadAccent& dead : kDeadAccents) {
        if (dead.sym == sym) {
            return {dead.accent, true};
        }
    }
    return {xkb_keysym_to_utf32(sym), false};
}

char32_t XKeyboardModel::combine(char32_t accent, char32_t ch) const {
    if (m_compose == nullptr) {
        return 0;
    }
    xkb_keysym_t deadSym = XKB_KEY_NoSymbol;
    for (const DeadAccent& dead : kDeadAccents) {
        if (dead.accent == accent) {
            deadSym = dead.sym;
        }
    }
    xkb_keysym_t sym = xkb_utf32_to_keysym(ch);
    for (const DeadAccent& dead : kDeadAccents) {
        if (dead.accent == ch) {  // a second dead key
            sym = dead.sym;
        }
    }
    if (deadSym == XKB_KEY_NoSymbol || sym == XKB_KEY_NoSymbol) {
        return 0;
    }
    xkb_compose_state_reset(m_compose);
    xkb_compose_state_feed(m_compose, deadSym);
    xkb_compose_state_feed(m_compose, sym);
    if (xkb_compose_state_get_status(m_compose) != XKB_COMPOSE_COMPOSED) {
        return 0;
    }
    const char32_t combined = xkb_keysym_to_utf32(xkb_compose_state_get_one_sym(m_compose));
    xkb_compose_state_reset(m_compose);
    return combined;
}

bool XKeyboardModel::isKeyDown(unsigned virtualKey) const {
    return keyboardState()[virtualKey & 0xFF] & input::kKeyDown;
}

void XKeyboardModel::trackLockState() {
    const unsigned long state = XkbGroupStateMask | XkbModifierLockMask;
    XkbSelectEventDetails(m_display, XkbUseCoreKbd, XkbStateNotify, state, state);
    XkbSelectEventDetails(m_display, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                          XkbAllIndicatorsMask);
    m_tracking = true;
    readLockState();
}

void XKeyboardModel::readLockState() {
    XkbStateRec state{};
    m_lockedMods = XkbGetState(m_display, XkbUseCoreKbd, &state) == Success ? state.locked_mods : 0;
    unsigned indicators = 0;
    m_indicators = XkbGetIndicatorState(m_display, XkbUseCoreKbd, &indicators) == Success ? indicators : 0;
}

unsigned XKeyboardModel::lockKeys() const {
    // Standard keymaps give Scroll Lock a lamp but no modifier to lock: pressing it changes nothing.
    const bool scrollLocks = m_scrollLockIndex >= 0 && m_scrollLockMask != 0;
    return input::kCapsLockOn | (m_numLockMask != 0 ? input::kNumLockOn : 0) | (scrollLocks ? input::kScrollLockOn : 0);
}

unsigned XKeyboardModel::lockState() const {
    unsigned lockedMods = m_lockedMods;
    unsigned indicators = m_indicators;
    if (!m_tracking) {
        XkbStateRec state{};
        lockedMods = XkbGetState(m_display, XkbUseCoreKbd, &state) == Success ? state.locked_mods : 0;
        if (m_scrollLockIndex < 0 || XkbGetIndicatorState(m_display, XkbUseCoreKbd, &indicators) != Success) {
            indicators = 0;
        }
    }
    unsigned locks = 0;
    if (lockedMods & LockMask) {
        locks |= input::kCapsLockOn;
    }
    if (m_numLockMask != 0 && (lockedMods & m_numLockMask)) {
        locks |= input::kNumLockOn;
    }
    if (m_scrollLockIndex >= 0 && (indicators & (1u << m_scrollLockIndex))) {
        locks |= input::kScrollLockOn;
    }
    return locks;
}

input::KeyboardState XKeyboardModel::keyboardState() const {
    input::KeyboardState result{};
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    const unsigned locks = lockState();
    const bool numLock = locks & input::kNumLockOn;
    for (unsigned key = 8; key < 256; ++key) {
        if (keys[key / 8] & (1 << (key % 8))) {
            const unsigned v = virtualKeyOfKeycode(key, numLock);
            result[v] |= input::kKeyDown;
            result[vk::neutralOf(v)] |= input::kKeyDown;
        }
    }
    result[0] = 0;
    result[vk::NumLock] |= (locks & input::kNumLockOn) ? input::kKeyToggled : 0;
    result[vk::Capital] |= (locks & input::kCapsLockOn) ? input::kKeyToggled : 0;
    result[vk::Scroll] |= (locks & input::kScrollLockOn) ? input::kKeyToggled : 0;
    return result;
}

}  // namespace tw::x11
