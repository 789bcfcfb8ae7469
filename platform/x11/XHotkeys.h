#pragma once

#include "platform/input/IHotkeyRegistry.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XEventThread.h"
#include "platform/x11/XKeyboardModel.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace tw::x11 {

// Hotkeys as passive key grabs on the root window, one for each combination of Num Lock and Caps Lock
// so that the locks do not matter. A thread of its own reads the grabbed presses and posts WM_HOTKEY
// through the process's message runtime. Registration is safe from any thread.
class XHotkeys : public input::IHotkeyRegistry {
public:
    // Null without a display.
    static std::unique_ptr<XHotkeys> create();
    ~XHotkeys() override;

    bool registerHotkey(msg::QueueId queue, int id, unsigned modifiers, unsigned virtualKey) override;
    bool unregisterHotkey(msg::QueueId queue, int id) override;

private:
    struct Hotkey {
        unsigned keycode;
        unsigned xModifiers;
        unsigned modifiers;
        unsigned virtualKey;
    };

    explicit XHotkeys(std::unique_ptr<XConnection> connection);
    void handle(union _XEvent& event);
    void ungrab(const Hotkey& hotkey);
    unsigned lockMasks(unsigned index) const;

    std::mutex m_mutex;  // the registrations and the model
    std::unique_ptr<XConnection> m_connection;
    XKeyboardModel m_model;
    std::map<std::pair<msg::QueueId, int>, Hotkey> m_hotkeys;
    XEventThread m_thread;
};

}  // namespace tw::x11
