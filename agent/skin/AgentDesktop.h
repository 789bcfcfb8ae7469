#pragma once

#include <memory>

#include "agent/core/AgentContext.h"
#include "platform/input/UsKeyboardModel.h"
#include "platform/sys/LogindPowerEvents.h"

namespace tw::x11 {
class XKeyboardModel;
class XPointer;
class XInputInjector;
class XHotkeys;
}  // namespace tw::x11

// What an agent program stands on in an X11 session: the X server's keyboard, pointer, synthesised input
// and hotkeys, the dongles coming and going, the session's sleep, and the process's dongle and settings
// objects. VandroAir and VAAgent each make one and add what only they have (the update check, the views).
class AgentDesktop {
  public:
    // The configuration store takes the pointer here; give it its key table first.
    AgentDesktop();
    ~AgentDesktop();
    AgentDesktop(const AgentDesktop&) = delete;
    AgentDesktop& operator=(const AgentDesktop&) = delete;

    // The agent's context on this desktop; notice and browser must outlive it.
    AgentContext context(tw::sys::IUserNotice& notice, tw::sys::IWebBrowser& browser);

  private:
    // Which modifiers are held comes from the X server; without one nothing is ever held.
    std::unique_ptr<tw::x11::XKeyboardModel> m_xKeyboard;
    tw::input::UsKeyboardModel m_noKeyboard;
    // Forwarding's pointer, its lock keys and pointer calibration, and the hotkeys while input is on the PC.
    std::unique_ptr<tw::x11::XPointer> m_pointer;
    std::unique_ptr<tw::x11::XInputInjector> m_injector;
    std::unique_ptr<tw::x11::XHotkeys> m_hotkeys;
    std::unique_ptr<tw::sys::IDeviceEvents> m_deviceEvents;
    tw::sys::LogindPowerEvents m_powerEvents;
};
