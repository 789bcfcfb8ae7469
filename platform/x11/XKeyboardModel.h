#pragma once

#include "platform/input/KeyboardModelBase.h"
#include "platform/x11/XConnection.h"

#include <array>
#include <cstdint>
#include <memory>

typedef struct _XDisplay Display;
union _XEvent;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace tw::x11 {

// The keyboard model of the X server's current keymap. Virtual keys come from what a key types in the
// layout's first level (letters and the usual punctuation) and otherwise from its position; scan codes
// from the key's position. Dead keys combine through the locale's compose table.
//
// Used on one thread: the one that owns the connection's events. The keymap is read again when
// handleEvent sees it change (setxkbmap and the like) or the user switch to another of its layouts,
// or when refresh() finds such an event pending.
class XKeyboardModel : public input::KeyboardModelBase {
public:
    // The connection must outlive the model and should carry no other event reader when refresh() is used.
    explicit XKeyboardModel(Display* display);
    // A model on a connection of its own (null without a display), for the program's own use; call
    // refresh() before a translation that should follow a layout the user may have changed meanwhile.
    static std::unique_ptr<XKeyboardModel> create();
    ~XKeyboardModel() override;
    XKeyboardModel(const XKeyboardModel&) = delete;
    XKeyboardModel& operator=(const XKeyboardModel&) = delete;

    // False when the server's keymap could not be read; the model then knows no key.
    bool isLoaded() const { return m_keymap != nullptr; }

    // True (after reloading) when the event announced a new keymap or a switch of layout.
    bool handleEvent(const _XEvent& event);
    // For the reader of the connection's events: from now on the lock state comes from the server's
    // notices as handleEvent sees them, with no request per query.
    void trackLockState();
    // Takes the pending events of the connection and reloads on a keymap change.
    void refresh();

    // The key event of an X keycode: Ctrl+Break with scan code 0 for the bracket marker key.
    unsigned virtualKeyOfKeycode(unsigned keycode, bool numLock) const;
    input::ScanCode scanCodeOfKeycode(unsigned keycode) const;
    // The keycode that produces the virtual key (vk 3 with no scan code: the marker key); 0 for none.
    unsigned keycodeOf(unsigned virtualKey, input::ScanCode scan) const;
    // An X modifier mask for the hotkey modifier bits (Alt, Ctrl, Shift, Win), and the masks of the locks.
    unsigned modifierMaskOf(unsigned hotkeyModifiers) const;
    unsigned numLockMask() const { return m_numLockMask; }

    unsigned virtualKeyOf(input::ScanCode scan, const input::KeyboardState& state) const override;
    input::ScanCode scanCodeOf(unsigned virtualKey) const override;
    bool rightAltIsAltGr() const override { return m_rightAltIsAltGr; }
    bool isKeyDown(unsigned virtualKey) const override;
    unsigned lockState() const override;
    unsigned lockKeys() const override;
    input::KeyboardState keyboardState() const override;

protected:
    input::KeyChar keyChar(unsigned virtualKey, input::ScanCode scan, const input::KeyLevel& level) const override;
    char32_t combine(char32_t accent, char32_t ch) const override;

private:
    void load();
    void unload();
    void buildVirtualKeys();
    void readLockState();
    unsigned firstLevelSym(unsigned keycode, bool numLock) const;
    unsigned positionalOrTypedVk(unsigned keycode, bool numLock) const;
    input::ScanCode koreanOrPositionalScan(unsigned keycode) const;
    unsigned keycodeOfVirtualKey(unsigned virtualKey) const;

    std::unique_ptr<XConnection> m_ownConnection;  // declared first: closed after everything else
    Display* m_display;
    int m_xkbEventBase = -1;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_work = nullptr;
    xkb_compose_table* m_composeTable = nullptr;
    xkb_compose_state* m_compose = nullptr;
    unsigned m_group = 0;
    unsigned m_numLockMask = 0;
    unsigned m_level3Mask = 0;
    unsigned m_altMask = 0;
    unsigned m_superMask = 0;
    unsigned m_scrollLockMask = 0;  // 0 when no modifier locks with Scroll Lock
    int m_scrollLockIndex = -1;  // the Scroll Lock lamp among the indicators, -1 without one
    bool m_tracking = false;
    unsigned m_lockedMods = 0;  // while tracking
    unsigned m_indicators = 0;
    unsigned m_markerKeycode = 0;
    bool m_rightAltIsAltGr = false;
    // Virtual key of every keycode with Num Lock off and on.
    std::array<std::array<std::uint8_t, 256>, 2> m_vk{};
    // Scan code of every keycode.
    std::array<input::ScanCode, 256> m_scan{};
};

}  // namespace tw::x11
