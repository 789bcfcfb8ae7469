#include "hook/CPykeHook.h"

#include "hook/HookMessages.h"

#include <cstdlib>

namespace tw::hook {
namespace {
constexpr int kWheelKindOwnSupport = 3;  // the system reports wheel turns itself
constexpr std::int32_t kLowLevelHooks = 2;
}  // namespace

CPykeHook::CPykeHook(ObserverFactory makeObserver, ScreenSaverWatchFactory makeScreenSaverWatch, std::string lockPath,
                     msg::MessageRuntime& runtime)
    : m_makeObserver(std::move(makeObserver)),
      m_makeScreenSaverWatch(std::move(makeScreenSaverWatch)),
      m_runtime(runtime),
      m_owner(std::move(lockPath)),
      m_keyboard(m_section, runtime),
      m_mouse(m_section, runtime) {}

CPykeHook::~CPykeHook() {
    std::lock_guard lock(m_mutex);
    removeHooks();
    removeScreenSaverWatch();
    m_owner.unlock();
}

std::string CPykeHook::defaultLockPath() {
    const char* display = std::getenv("DISPLAY");
    return sys::NamedLock::runtimePath(std::string("pykehook-") +
                                       (display != nullptr && *display != '\0' ? display : "none"));
}

std::int32_t CPykeHook::init(msg::QueueId ownerThread) {
    std::lock_guard lock(m_mutex);
    if (!m_owner.isHeld()) {
        if (!m_owner.tryLock()) {
            return 0;  // another living process owns the desktop's hooks
        }
        m_owner.recordOwner();
        removeHooks();
        removeScreenSaverWatch();
    }
    m_bound = true;
    m_section.ownerThread = ownerThread;
    m_section.mode = 0;
    m_section.sides = 0;
    m_section.band = 0;
    m_section.zoneLeft = m_section.zoneTop = m_section.zoneWidth = m_section.zoneHeight = 0;
    applyCapture();
    return 1;
}

std::int32_t CPykeHook::cleanup() {
    std::lock_guard lock(m_mutex);
    if (m_owner.isHeld()) {
        m_section.ownerThread = msg::kNoQueue;
    }
    return 1;
}

std::int32_t CPykeHook::installHook(msg::QueueId agentWindow) {
    std::lock_guard lock(m_mutex);
    if (!m_bound) {
        return 0;
    }
    m_section.agentWindow = agentWindow;
    m_section.controlBracket = false;
    if (m_observer) {
        return kLowLevelHooks;
    }
    m_observer = m_makeObserver();
    if (m_observer) {
        // Keys held before the hooks came (Shift held through a hotkey) still count for characters.
        m_keyboard.reset(m_observer->keyboardModel().keyboardState());
    }
    if (!m_observer || !m_observer->start(*this)) {
        m_observer.reset();
        m_section.wheelKind = 0;
        return 0;
    }
    m_section.wheelKind = kWheelKindOwnSupport;
    applyCapture();
    return kLowLevelHooks;
}

void CPykeHook::removeHooks() {
    if (m_observer) {
        m_observer->stop();
        m_observer.reset();
    }
    m_keyboard.reset();
    m_section.controlBracket = false;
    m_section.wheelKind = 0;
}

std::int32_t CPykeHook::uninstallHook() {
    std::lock_guard lock(m_mutex);
    removeHooks();
    return 1;
}

std::int32_t CPykeHook::setSides(std::uint32_t sides) {
    m_section.sides = sides;
    return 1;
}

std::int32_t CPykeHook::setZone(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                                std::int32_t band) {
    m_section.zoneLeft = left;
    m_section.zoneTop = top;
    m_section.zoneWidth = width;
    m_section.zoneHeight = height;
    m_section.band = band;
    return 1;
}

std::int32_t CPykeHook::setMode(std::uint32_t mode) {
    std::lock_guard lock(m_mutex);
    m_section.mode = mode;
    if (!applyCapture()) {
        m_section.mode = mode & ~(kModeKeyboardCapture | kModeMouseCapture);
        applyCapture();
    }
    return static_cast<std::int32_t>(m_section.mode.load());
}

bool CPykeHook::applyCapture() {
    if (!m_observer) {
        return true;
    }
    const std::uint32_t mode = m_section.mode;
    return m_observer->setCapture(mode & kModeKeyboardCapture, mode & kModeMouseCapture,
                                  mode & (kModeMouseCapture | kModeEdgeDetection));
}

std::int32_t CPykeHook::installScreenSaver() {
    std::lock_guard lock(m_mutex);
    if (!m_bound) {
        return 0;
    }
    m_section.screenSaverWatch = true;
    if (!m_screenSaverWatch) {
        m_screenSaverWatch = m_makeScreenSaverWatch();
        const auto onStart = [this] {
            if (m_section.screenSaverWatch) {
                m_runtime.post(m_section.ownerThread, WM_HOOK_SCREENSAVE, 1, 0);
            }
        };
        if (m_screenSaverWatch && !m_screenSaverWatch->start(onStart)) {
            m_screenSaverWatch.reset();
        }
    }
    return m_screenSaverWatch ? 1 : 0;
}

void CPykeHook::removeScreenSaverWatch() {
    if (m_screenSaverWatch) {
        m_screenSaverWatch->stop();
        m_screenSaverWatch.reset();
    }
    m_section.screenSaverWatch = false;
}

std::int32_t CPykeHook::uninstallScreenSaver() {
    std::lock_guard lock(m_mutex);
    removeScreenSaverWatch();
    return 1;
}

void CPykeHook::onKey(unsigned virtualKey, input::ScanCode scan, bool release) {
    // The observer takes the keyboard as a whole by the mode; the verdict per key is not needed.
    m_keyboard.onKey(m_observer->keyboardModel(), virtualKey, scan, release);
}

// The pointer is taken as a whole too; a point in the edge band is reported but not held back, since
// the desktop cannot drop a single motion.
void CPykeHook::onPointerMove(int x, int y) { m_mouse.run(WM_MOUSEMOVE, 0, x, y); }

void CPykeHook::onButton(input::MouseButton button, bool release) {
    switch (button) {
    case input::MouseButton::Left: m_mouse.run(release ? WM_LBUTTONUP : WM_LBUTTONDOWN, 0, 0, 0); break;
    case input::MouseButton::Right: m_mouse.run(release ? WM_RBUTTONUP : WM_RBUTTONDOWN, 0, 0, 0); break;
    case input::MouseButton::Middle: m_mouse.run(release ? WM_MBUTTONUP : WM_MBUTTONDOWN, 0, 0, 0); break;
    case input::MouseButton::X1: m_mouse.run(release ? WM_XBUTTONUP : WM_XBUTTONDOWN, 1, 0, 0); break;
    case input::MouseButton::X2: m_mouse.run(release ? WM_XBUTTONUP : WM_XBUTTONDOWN, 2, 0, 0); break;
    }
}

void CPykeHook::onWheel(int delta) { m_mouse.run(WM_MOUSEWHEEL, delta, 0, 0); }

}  // namespace tw::hook
