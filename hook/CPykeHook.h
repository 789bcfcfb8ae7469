#pragma once

#include "hook/HookSection.h"
#include "hook/KeyboardProcedure.h"
#include "hook/MouseProcedure.h"
#include "platform/input/IInputObserver.h"
#include "platform/input/IScreenSaverWatch.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/NamedLock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace tw::hook {

// The hook library: binds to one owner process on the desktop, watches the desktop's input through an
// observer (which stands for the low-level keyboard and mouse hooks), reports every event by posted
// message and takes the keyboard and the pointer as the mode asks. A screen-saver watch, made on request,
// stands for the get-message hook. The owner is the process holding the lock file named after the display:
// a crashed owner is replaced by the next process that asks, a living one never.
//
// Threads: the exports come from the owner's threads and are serialised here; the sink runs on the
// observer's thread and reads the section's words without a lock.
class CPykeHook : public input::IInputSink {
public:
    using ObserverFactory = std::function<std::unique_ptr<input::IInputObserver>()>;
    using ScreenSaverWatchFactory = std::function<std::unique_ptr<input::IScreenSaverWatch>()>;

    CPykeHook(ObserverFactory makeObserver, ScreenSaverWatchFactory makeScreenSaverWatch, std::string lockPath,
              msg::MessageRuntime& runtime);
    // Unloading: removes every hook and gives up the ownership.
    ~CPykeHook() override;

    // The owner lock of the display named by $DISPLAY, in the runtime folder.
    static std::string defaultLockPath();

    std::int32_t init(msg::QueueId ownerThread);
    std::int32_t cleanup();
    std::int32_t installHook(msg::QueueId agentWindow);
    std::int32_t uninstallHook();
    std::int32_t setSides(std::uint32_t sides);
    std::int32_t setZone(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                         std::int32_t band);
    // The mode in force: without the capture bits when the desktop would not give the keyboard or the
    // pointer (another client holds it), in which case input stays with the desktop.
    std::int32_t setMode(std::uint32_t mode);
    std::int32_t installScreenSaver();
    std::int32_t uninstallScreenSaver();

    void onKey(unsigned virtualKey, input::ScanCode scan, bool release) override;
    void onPointerMove(int x, int y) override;
    void onButton(input::MouseButton button, bool release) override;
    void onWheel(int delta) override;

private:
    void removeHooks();
    void removeScreenSaverWatch();
    // False when the desktop refused to give what the mode asks to take; then nothing is taken.
    bool applyCapture();

    std::mutex m_mutex;
    ObserverFactory m_makeObserver;
    ScreenSaverWatchFactory m_makeScreenSaverWatch;
    msg::MessageRuntime& m_runtime;
    sys::NamedLock m_owner;
    bool m_bound = false;
    HookSection m_section;
    KeyboardProcedure m_keyboard;
    MouseProcedure m_mouse;
    std::unique_ptr<input::IInputObserver> m_observer;
    std::unique_ptr<input::IScreenSaverWatch> m_screenSaverWatch;
};

}  // namespace tw::hook
