#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class CHIDTrans;
class CTWDevice;
class CTkAccMem;
class CConfigMgr;
class CBCMMgr;
class CLangLibrary;

namespace tw::msg {
class MessageRuntime;
}
namespace tw::input {
class IKeyboardModel;
class IPointer;
class IInputInjector;
class IHotkeyRegistry;
}  // namespace tw::input
namespace tw::net {
class IHttpClient;
}
namespace tw::sys {
class IClock;
class IDeviceEvents;
class IPowerEvents;
class IProgramStarter;
class IRemovableDrives;
class IUserNotice;
class IWebBrowser;
}  // namespace tw::sys

// Everything outside the agent's core that it works on: the device and settings objects, the message
// queues and clock, and the system services. The program fills it with the process's objects and the
// platform's adapters; tests with a virtual dongle, a fake clock and recording fakes. Every member must
// outlive the core.
struct AgentContext {
    tw::sys::IClock& clock;
    tw::msg::MessageRuntime& runtime;

    CTWDevice& devices;
    CHIDTrans& trans;
    CTkAccMem& memory;
    CConfigMgr& config;
    CBCMMgr& bcm;
    CLangLibrary& language;

    // Messages that need the user's acknowledgement from any thread (the log's error messages too).
    tw::sys::IUserNotice& notice;
    // Which keys are held: read from the UI thread and the polling thread.
    const tw::input::IKeyboardModel& keyboard;
    tw::sys::IDeviceEvents& deviceEvents;
    tw::sys::IPowerEvents& powerEvents;
    tw::sys::IWebBrowser& browser;

    // The running program's file: its version, its folder (language files, the hook library beside it)
    // and the volume it lives on (st_dev of the file, and that volume's name for the user).
    std::filesystem::path programFile;
    std::uint64_t programVolume = 0;
    std::string programVolumeName;
    // The session's default language (tw::sys::systemDefaultLanguage()).
    std::uint16_t systemLanguage = 0;
    // False: no polling thread is started, and whoever made the agent runs the polling cycle itself
    // (tests that step connection changes one by one).
    bool pollingThread = true;

    // The update check's connection to the update server, and what starts a downloaded updater. The
    // update dialog opens only where both are given.
    tw::net::IHttpClient* http = nullptr;
    tw::sys::IProgramStarter* programStarter = nullptr;

    // What forwarding needs of the desktop: the pointer (parking, acceleration), synthesised input (the
    // lock keys, the pointer's calibration) and the system hotkeys. None: the pointer is left alone,
    // nothing is injected, no hotkey is registered.
    tw::input::IPointer* pointer = nullptr;
    tw::input::IInputInjector* injector = nullptr;
    tw::input::IHotkeyRegistry* hotkeyRegistry = nullptr;
    // False: the lock-key cycle and the 8 ms motion sender run only when whoever made the agent calls
    // them (tests that step them).
    bool timerThreads = true;
    // Where the dongle's own disk is looked for (the auto-start box installs from it); none: the system's
    // removable drives.
    const tw::sys::IRemovableDrives* removableDrives = nullptr;
};
