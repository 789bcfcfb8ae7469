#include "platform/x11/XHotkeys.h"

#include "platform/msg/MessageRuntime.h"
#include "platform/x11/XErrorTrap.h"

#include <X11/Xlib.h>

namespace tw::x11 {
namespace {
constexpr unsigned kLockVariants = 4;
}

std::unique_ptr<XHotkeys> XHotkeys::create() {
    auto connection = XConnection::open();
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<XHotkeys> hotkeys(new XHotkeys(std::move(connection)));
    Display* display = hotkeys->m_connection->display();
    XHotkeys* self = hotkeys.get();
    if (!hotkeys->m_thread.start(display, [self](XEvent& event) { self->handle(event); }, [] {})) {
        return nullptr;
    }
    return hotkeys;
}

XHotkeys::XHotkeys(std::unique_ptr<XConnection> connection)
    : m_connection(std::move(connection)), m_model(m_connection->display()) {}

XHotkeys::~XHotkeys() {
    m_thread.stop();
    std::lock_guard lock(m_mutex);
    for (const auto& [key, hotkey] : m_hotkeys) {
        ungrab(hotkey);
    }
    XSync(m_connection->display(), False);
}

unsigned XHotkeys::lockMasks(unsigned index) const {
    return ((index & 1) ? LockMask : 0) | ((index & 2) ? m_model.numLockMask() : 0);
}

void XHotkeys::ungrab(const Hotkey& hotkey) {
    Display* display = m_connection->display();
    for (unsigned i = 0; i < kLockVariants; ++i) {
        XUngrabKey(display, hotkey.keycode, hotkey.xModifiers | lockMasks(i), DefaultRootWindow(display));
    }
}

bool XHotkeys::registerHotkey(msg::QueueId queue, int id, unsigned modifiers, unsigned virtualKey) {
    std::lock_guard lock(m_mutex);
    const Hotkey hotkey{m_model.keycodeOf(virtualKey, {0xFF, false}), m_model.modifierMaskOf(modifiers), modifiers,
                        virtualKey};
    if (hotkey.keycode == 0 || m_hotkeys.count({queue, id}) != 0) {
        return false;
    }
    for (unsigned bit : {input::kModAlt, input::kModControl, input::kModShift, input::kModWin}) {
        if ((modifiers & bit) && m_model.modifierMaskOf(bit) == 0) {
            return false;  // the keymap has no such modifier: the hotkey could never be told apart
        }
    }
    for (const auto& [key, other] : m_hotkeys) {
        if (other.keycode == hotkey.keycode && other.xModifiers == hotkey.xModifiers) {
            return false;  // one combination, one owner
        }
    }
    Display* display = m_connection->display();
    bool refused = false;
    {
        XErrorTrap trap(display);
        for (unsigned i = 0; i < kLockVariants; ++i) {
            XGrabKey(display, hotkey.keycode, hotkey.xModifiers | lockMasks(i), DefaultRootWindow(display), False,
                     GrabModeAsync, GrabModeAsync);
        }
        refused = trap.sync() != 0;
        if (refused) {
            ungrab(hotkey);
        }
    }
    m_thread.wake();
    if (refused) {
        return false;
    }
    m_hotkeys[{queue, id}] = hotkey;
    return true;
}

bool XHotkeys::unregisterHotkey(msg::QueueId queue, int id) {
    std::lock_guard lock(m_mutex);
    const auto found = m_hotkeys.find({queue, id});
    if (found == m_hotkeys.end()) {
        return false;
    }
    ungrab(found->second);
    XFlush(m_connection->display());
    m_hotkeys.erase(found);
    return true;
}

void XHotkeys::handle(XEvent& event) {
    std::lock_guard lock(m_mutex);
    if (m_model.handleEvent(event) || event.type != KeyPress) {
        return;
    }
    const unsigned relevant = ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    const unsigned state = event.xkey.state & relevant & ~(LockMask | m_model.numLockMask());
    for (const auto& [key, hotkey] : m_hotkeys) {
        if (hotkey.keycode == event.xkey.keycode && hotkey.xModifiers == state) {
            msg::MessageRuntime::instance().post(key.first, input::WM_HOTKEY, static_cast<std::uintptr_t>(key.second),
                                                 static_cast<std::intptr_t>((hotkey.virtualKey << 16) | hotkey.modifiers));
        }
    }
}

}  // namespace tw::x11
