#include "platform/x11/XInputObserver.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cmath>
#include <initializer_list>
#include <thread>

#include "platform/x11/ForwardingSupport.h"
#include "platform/x11/PointerPosition.h"

namespace tw::x11 {
namespace {

constexpr int kWheelNotch = 120;
constexpr auto kGrabRetry = std::chrono::milliseconds(10);

// X button numbers: 1 left, 2 middle, 3 right, 4 and 5 the wheel, 6 and 7 sideways, 8 and 9 back/forward.
bool buttonOf(int xButton, input::MouseButton& button) {
    switch (xButton) {
    case 1: button = input::MouseButton::Left; return true;
    case 2: button = input::MouseButton::Middle; return true;
    case 3: button = input::MouseButton::Right; return true;
    case 8: button = input::MouseButton::X1; return true;
    case 9: button = input::MouseButton::X2; return true;
    default: return false;
    }
}

}  // namespace

std::unique_ptr<XInputObserver> XInputObserver::create() {
    auto connection = XConnection::open();
    if (!connection) {
        return nullptr;
    }
    int opcode = 0;
    Display* display = connection->display();
    if (!hasXInput22(display, opcode)) {
        return nullptr;
    }
    // The first master pointer and its master keyboard: the desktop's own input.
    int count = 0;
    int pointer = 0;
    int keyboard = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllMasterDevices, &count);
    for (int i = 0; i < count && pointer == 0; ++i) {
        if (devices[i].use == XIMasterPointer) {
            pointer = devices[i].deviceid;
            keyboard = devices[i].attachment;
        }
    }
    if (devices != nullptr) {
        XIFreeDeviceInfo(devices);
    }
    if (pointer == 0) {
        return nullptr;
    }
    return std::unique_ptr<XInputObserver>(new XInputObserver(std::move(connection), opcode, keyboard, pointer));
}

XInputObserver::XInputObserver(std::unique_ptr<XConnection> connection, int xiOpcode, int keyboardId, int pointerId)
    : m_connection(std::move(connection)),
      m_xiOpcode(xiOpcode),
      m_keyboardId(keyboardId),
      m_pointerId(pointerId),
      m_model(m_connection->display()) {
    m_model.trackLockState();  // this thread reads the connection's events: no request per key
}

XInputObserver::~XInputObserver() { stop(); }

bool XInputObserver::selectRawEvents(bool on) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
        for (int type : {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease, XI_RawMotion}) {
            XISetMask(bits, type);
        }
    }
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    Display* display = m_connection->display();
    const bool selected = XISelectEvents(display, DefaultRootWindow(display), &mask, 1) == Success;
    XSync(display, False);
    return selected;
}

bool XInputObserver::start(input::IInputSink& sink) {
    if (m_thread.isRunning() || !m_model.isLoaded() || !selectRawEvents(true)) {
        return false;
    }
    m_sink = &sink;
    if (!m_thread.start(m_connection->display(), [this](XEvent& event) { handle(event); }, [this] { applyCapture(); })) {
        selectRawEvents(false);
        return false;
    }
    return true;
}

void XInputObserver::stop() {
    if (!m_thread.isRunning()) {
        return;
    }
    m_thread.stop();
    m_wantKeyboard = m_wantPointer = m_wantPositions = false;
    applyCapture();  // the thread is gone: releasing the grabs here is safe
    selectRawEvents(false);
    m_sink = nullptr;
}

bool XInputObserver::setCapture(bool keyboard, bool pointer, bool positions) {
    m_wantKeyboard = keyboard;
    m_wantPointer = pointer;
    m_wantPositions = positions;
    if (!m_thread.isRunning()) {
        return true;  // taken when the thread starts
    }
    const auto deadline = std::chrono::steady_clock::now() + kGrabPatience;
    bool taken = applyCapture();
    while (!taken && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kGrabRetry);
        taken = applyCapture();
    }
    if (!taken) {
        // Half the input on each side would be worse than none taken.
        m_wantKeyboard = m_wantPointer = m_wantPositions = false;
        applyCapture();
    }
    XSync(m_connection->display(), False);  // in force when this returns
    m_thread.wake();                        // the sync may have queued events for the thread
    return taken;
}

// A grab refused because another client holds one is tried again before the next event. The grabs are
// XInput2 grabs that ask for the raw events as well: the server gives a grabbing client its raw events
// only through the grab.
bool XInputObserver::applyCapture() {
    std::lock_guard lock(m_captureMutex);
    Display* display = m_connection->display();
    const Window root = DefaultRootWindow(display);
    auto grab = [&](int device, std::initializer_list<int> types) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        for (int type : types) {
            XISetMask(bits, type);
        }
        XIEventMask mask{device, static_cast<int>(sizeof bits), bits};
        return XIGrabDevice(display, device, root, CurrentTime, None, XIGrabModeAsync, XIGrabModeAsync, False,
                            &mask) == GrabSuccess;
    };
    if (m_wantKeyboard && !m_keyboardTaken) {
        m_keyboardTaken = grab(m_keyboardId, {XI_KeyPress, XI_KeyRelease, XI_RawKeyPress, XI_RawKeyRelease});
    } else if (!m_wantKeyboard && m_keyboardTaken) {
        XIUngrabDevice(display, m_keyboardId, CurrentTime);
        m_keyboardTaken = false;
    }
    if (m_wantPointer && !m_pointerTaken) {
        m_pointerTaken = grab(m_pointerId, {XI_Motion, XI_ButtonPress, XI_ButtonRelease, XI_RawMotion,
                                            XI_RawButtonPress, XI_RawButtonRelease});
        if (m_pointerTaken) {
            // Motion counts from where the pointer is now.
            int x = 0;
            int y = 0;
            queryPointerPosition(display, x, y);
            m_x = x;
            m_y = y;
            m_companionDue = false;
            m_absoluteDevices.clear();
        }
    } else if (!m_wantPointer && m_pointerTaken) {
        XIUngrabDevice(display, m_pointerId, CurrentTime);
        m_pointerTaken = false;
    }
    XFlush(display);
    return m_keyboardTaken == m_wantKeyboard && m_pointerTaken == m_wantPointer;
}

bool XInputObserver::hasAbsoluteAxes(int device) {
    const auto known = m_absoluteDevices.find(device);
    if (known != m_absoluteDevices.end()) {
        return known->second;
    }
    bool absolute = false;
    int count = 0;
    XIDeviceInfo* info = XIQueryDevice(m_connection->display(), device, &count);
    for (int c = 0; count > 0 && c < info->num_classes; ++c) {
        const XIAnyClassInfo* any = info->classes[c];
        if (any->type == XIValuatorClass) {
            const auto* valuator = reinterpret_cast<const XIValuatorClassInfo*>(any);
            absolute = absolute || (valuator->number < 2 && valuator->mode == XIModeAbsolute);
        }
    }
    if (info != nullptr) {
        XIFreeDeviceInfo(info);
    }
    m_absoluteDevices[device] = absolute;
    return absolute;
}

void XInputObserver::rawMotion(int source, unsigned long time, double dx, double dy) {
    if (hasAbsoluteAxes(source)) {
        return;  // followed by where its pointer event lands
    }
    m_companionDue = true;
    m_rawTime = time;
    m_rawSource = source;
    if (dx == 0 && dy == 0) {
        return;
    }
    m_x += dx;
    m_y += dy;
    if (m_wantPositions) {
        m_sink->onPointerMove(static_cast<int>(std::lround(m_x)), static_cast<int>(std::lround(m_y)));
    }
}

// The pointer event that follows a raw motion (same time, same device) shows only where acceleration put
// the pointer. Any other pointer event put it somewhere without the mouse: an absolute device, whose
// position is where the pointer is now, or a warp, which the position does not follow. The owner parks
// the pointer whenever it likes; if a warp moved the position, a move the mouse made while the warp was on
// its way would be taken back or counted twice.
void XInputObserver::pointerMotion(int source, unsigned long time, double x, double y) {
    if (m_companionDue && time == m_rawTime && source == m_rawSource) {
        m_companionDue = false;
        return;
    }
    if (!hasAbsoluteAxes(source)) {
        return;
    }
    m_x = x;
    m_y = y;
    if (m_wantPositions) {
        m_sink->onPointerMove(static_cast<int>(x), static_cast<int>(y));
    }
}

void XInputObserver::handle(XEvent& event) {
    applyCapture();
    if (m_model.handleEvent(event)) {
        return;
    }
    if (event.type != GenericEvent || event.xcookie.extension != m_xiOpcode) {
        return;
    }
    Display* display = m_connection->display();
    if (!XGetEventData(display, &event.xcookie)) {
        return;
    }
    const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
    const int type = event.xcookie.evtype;
    std::unique_lock lock(m_captureMutex);
    const bool pointerTaken = m_pointerTaken;
    // Input asked to be taken but not taken yet goes to the desktop alone.
    const bool reportKeys = m_keyboardTaken || !m_wantKeyboard;
    const bool reportButtons = m_pointerTaken || !m_wantPointer;
    if (type == XI_Motion) {  // only through the pointer grab
        const auto* motion = static_cast<const XIDeviceEvent*>(event.xcookie.data);
        pointerMotion(motion->sourceid, motion->time, motion->root_x, motion->root_y);
    } else if (type == XI_RawMotion && pointerTaken && raw->deviceid == m_pointerId) {
        double delta[2] = {0, 0};
        const double* value = raw->raw_values;
        for (int axis = 0; axis < raw->valuators.mask_len * 8 && axis < 2; ++axis) {
            if (XIMaskIsSet(raw->valuators.mask, axis)) {
                delta[axis] = *value++;
            }
        }
        rawMotion(raw->sourceid, raw->time, delta[0], delta[1]);
    }
    lock.unlock();
    if ((type == XI_RawKeyPress || type == XI_RawKeyRelease) && reportKeys) {
        const unsigned keycode = static_cast<unsigned>(raw->detail);
        const bool numLock = m_model.lockState() & input::kNumLockOn;
        m_sink->onKey(m_model.virtualKeyOfKeycode(keycode, numLock), m_model.scanCodeOfKeycode(keycode),
                      type == XI_RawKeyRelease);
    } else if ((type == XI_RawButtonPress || type == XI_RawButtonRelease) && reportButtons) {
        input::MouseButton button;
        if (buttonOf(raw->detail, button)) {
            m_sink->onButton(button, type == XI_RawButtonRelease);
        } else if (type == XI_RawButtonPress && (raw->detail == 4 || raw->detail == 5)) {
            m_sink->onWheel(raw->detail == 4 ? kWheelNotch : -kWheelNotch);
        }
    } else if (type == XI_RawMotion && m_wantPositions && !pointerTaken) {
        int x = 0;
        int y = 0;
        if (queryPointerPosition(display, x, y)) {
            m_sink->onPointerMove(x, y);
        }
    }
    XFreeEventData(display, &event.xcookie);
}

}  // namespace tw::x11
