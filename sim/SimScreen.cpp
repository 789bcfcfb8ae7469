#include "sim/SimScreen.h"

#include <hangul.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "lib/base/Utf8Text.h"
#include "sim/HidKeycodes.h"
#include "sim/LayoutKeymaps.h"

namespace tw::sim {

namespace {

// The HID modifier byte.
constexpr std::uint8_t kCtrlBits = 0x11;
constexpr std::uint8_t kShiftBits = 0x22;
constexpr std::uint8_t kAltBits = 0x44;
constexpr std::uint8_t kRightAlt = 0x40;
constexpr std::uint8_t kGuiBits = 0x88;
// The client's lamps.
constexpr std::uint8_t kNumLamp = 0x01;
constexpr std::uint8_t kCapsLamp = 0x02;

constexpr unsigned kXkbKeycodeOffset = 8;
// XKB levels count from 0: the third level is what AltGr (or Option) reaches.
constexpr xkb_level_index_t kThirdLevel = 2;

xkb_mod_mask_t modBit(xkb_keymap* keymap, const char* name) {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << index;
}

std::wstring wideOf(const ucschar* text) {
    std::wstring out;
    for (; text && *text; ++text) out += static_cast<wchar_t>(*text);
    return out;
}

}  // namespace

SimScreen::SimScreen(ClientLayout layout) : m_layout(layout) {}

SimScreen::~SimScreen() { release(); }

void SimScreen::release() {
    xkb_state_unref(m_state);
    xkb_compose_state_unref(m_compose);
    if (m_hangul) hangul_ic_delete(m_hangul);
    m_state = nullptr;
    m_compose = nullptr;
    m_hangul = nullptr;
    m_hangulMode = false;
}

void SimScreen::setLayout(ClientLayout layout) {
    if (layout == m_layout) return;
    flushHangul();
    release();
    m_layout = layout;
}

bool SimScreen::ready() {
    if (m_state) return true;
    xkb_keymap* keymap = layoutKeymap(m_layout);
    if (!keymap) return false;
    m_state = xkb_state_new(keymap);
    // Without the compose table (no X locale data) dead keys type nothing; everything else still works.
    if (xkb_compose_table* compose = layoutComposeTable())
        m_compose = xkb_compose_state_new(compose, XKB_COMPOSE_STATE_NO_FLAGS);
    if (m_layout == ClientLayout::Ko) {
        m_hangul = hangul_ic_new("2");
        // Consonant clusters typed alone (ㄳ, ㄺ ...) combine as they do in the common input methods.
        if (m_hangul) hangul_ic_set_option(m_hangul, HANGUL_IC_OPTION_NON_CHOSEONG_COMBI, true);
    }
    return m_state && (m_layout != ClientLayout::Ko || m_hangul);
}

void SimScreen::keyDown(std::uint8_t usage, std::uint8_t modifiers, std::uint8_t lamps) {
    const unsigned inputCode = inputCodeOfUsage(usage);
    if (inputCode == 0 || usage >= 0xE0 || !ready()) return;
    const xkb_keycode_t key = inputCode + kXkbKeycodeOffset;
    xkb_keymap* keymap = xkb_state_get_keymap(m_state);

    const bool ctrl = modifiers & kCtrlBits, alt = modifiers & kAltBits, gui = modifiers & kGuiBits;
    bool thirdLevel = false, shortcut = false;
    if (m_layout == ClientLayout::Mac) {
        thirdLevel = alt;  // Option
        shortcut = ctrl || gui;
    } else {
        // Windows takes Ctrl+Alt as AltGr; the French and German layouts have AltGr on the right Alt too.
        const bool rightAltIsAltGr = m_layout == ClientLayout::Fr || m_layout == ClientLayout::De;
        thirdLevel = (ctrl && alt) || (rightAltIsAltGr && (modifiers & kRightAlt) && !ctrl);
        shortcut = gui || (!thirdLevel && (ctrl || alt));
    }
    if (shortcut) return;

    xkb_mod_mask_t depressed = 0, locked = 0;
    if (modifiers & kShiftBits) depressed |= modBit(keymap, XKB_MOD_NAME_SHIFT);
    if (thirdLevel) depressed |= modBit(keymap, "LevelThree");
    if (lamps & kCapsLamp) locked |= modBit(keymap, XKB_MOD_NAME_CAPS);
    if (lamps & kNumLamp) locked |= modBit(keymap, XKB_MOD_NAME_NUM);
    xkb_state_update_mask(m_state, depressed, 0, locked, 0, 0, 0);
    // A key without a third level types nothing with AltGr, as on Windows.
    if (thirdLevel && xkb_state_key_get_level(m_state, key, 0) < kThirdLevel) return;
    typeSym(xkb_state_key_get_one_sym(m_state, key));
}

void SimScreen::typeSym(std::uint32_t sym) {
    if (sym == XKB_KEY_Hangul && m_hangul) {
        flushHangul();
        m_hangulMode = !m_hangulMode;
        return;
    }
    if (sym == XKB_KEY_BackSpace) {
        if (m_compose) xkb_compose_state_reset(m_compose);
        if (m_hangulMode && hangul_ic_backspace(m_hangul)) return;
        if (!m_text.empty()) m_text.pop_back();
        return;
    }
    const bool letter = (sym >= XKB_KEY_a && sym <= XKB_KEY_z) || (sym >= XKB_KEY_A && sym <= XKB_KEY_Z);
    if (m_hangulMode) {
        if (letter && hangul_ic_process(m_hangul, static_cast<int>(sym))) {
            type(wideOf(hangul_ic_get_commit_string(m_hangul)));
            return;
        }
        flushHangul();
    }
    if (m_compose) xkb_compose_state_feed(m_compose, sym);
    switch (m_compose ? xkb_compose_state_get_status(m_compose) : XKB_COMPOSE_NOTHING) {
        case XKB_COMPOSE_COMPOSING: return;
        case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(m_compose); return;
        case XKB_COMPOSE_COMPOSED: {
            char utf8[64];
            xkb_compose_state_get_utf8(m_compose, utf8, sizeof utf8);
            xkb_compose_state_reset(m_compose);
            type(WideFromUtf8(utf8));
            return;
        }
        case XKB_COMPOSE_NOTHING: break;
    }
    if (sym == XKB_KEY_Return || sym == XKB_KEY_KP_Enter) {
        type(L"\n");
        return;
    }
    const std::uint32_t ch = xkb_keysym_to_utf32(sym);
    // Keys of no character (F1, Escape, Delete ...) leave the screen as it is.
    if (ch == 0 || (ch < 0x20 && ch != '\t') || ch == 0x7F) return;
    type(std::wstring(1, static_cast<wchar_t>(ch)));
}

void SimScreen::flushHangul() {
    if (m_hangul) type(wideOf(hangul_ic_flush(m_hangul)));
}

void SimScreen::type(const std::wstring& characters) {
    m_text += characters;
    if (m_text.size() > kTextLimit) m_text.erase(0, m_text.size() - kTextLimit);
}

std::string SimScreen::text() const {
    std::wstring shown = m_text;
    if (m_hangul) shown += wideOf(hangul_ic_get_preedit_string(m_hangul));
    return Utf8FromWide(shown);
}

void SimScreen::clear() {
    m_text.clear();
    if (m_hangul) hangul_ic_reset(m_hangul);
    if (m_compose) xkb_compose_state_reset(m_compose);
}

}  // namespace tw::sim
