#pragma once

#include <filesystem>
#include <string>

#include "mac/core/MacFiles.h"

class CHIDTrans;
class CTWDevice;
class CConfigMgr;
class CBCMMgr;
class CLangLibrary;
class IKeyMap;
class IAgentProcess;

namespace tw::msg {
class MessageRuntime;
}
namespace tw::sys {
class IClock;
class IDeviceEvents;
}  // namespace tw::sys

// Everything outside TarnwickMac's controller that it works on. The program fills it with the process's
// objects and the platform's adapters; tests with a virtual dongle, a fake clock and fakes. Every member
// must outlive the controller. Device index 0 is the only one the front-end uses.
struct MacContext {
    tw::sys::IClock& clock;
    tw::msg::MessageRuntime& runtime;
    CTWDevice& devices;
    CHIDTrans& trans;
    CConfigMgr& config;
    CBCMMgr& bcm;
    // The texts by IDS_ name, in the language chosen at start.
    CLangLibrary& texts;
    IAgentProcess& agent;
    // The dongle's removal; none: the front-end runs without noticing it.
    tw::sys::IDeviceEvents* deviceEvents = nullptr;
    // The key map; none for a key-map format the front-end does not know.
    IKeyMap* keyMap = nullptr;
    tw::mac::MacFiles files;
    // The program's own version "a.b.c.d", one digit each.
    std::string version;
    // Whether the desktop lets the agent forward input (an X11 session with XInput 2.2 and XTEST).
    bool desktopReady = true;
};
