#include "platform/hid/SimDeviceWatch.h"

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>

#include "platform/hid/SimWire.h"

namespace tw::hid {

using simwire::Op;
using simwire::Reader;
using simwire::Writer;

namespace {

using Interfaces = std::map<std::string, sys::DeviceEvent>;

bool readInterfaces(int fd, Interfaces& out) {
    std::vector<std::uint8_t> frame;
    if (!simwire::readFrame(fd, frame)) return false;
    Reader in(frame);
    out.clear();
    const std::uint32_t count = in.u32();
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        sys::DeviceEvent event;
        event.kind = sys::DeviceEvent::Kind::Interface;
        event.path = in.str();
        event.vendorId = in.u16();
        event.productId = in.u16();
        if (in.ok()) out.emplace(event.path, event);
    }
    return in.ok();
}

// Removals before arrivals, as a device that is re-plugged leaves before it comes back.
void report(const Interfaces& before, const Interfaces& after, const sys::IDeviceEvents::Listener& listener) {
    for (const auto& [path, event] : before) {
        if (after.contains(path)) continue;
        sys::DeviceEvent removal = event;
        removal.action = sys::DeviceEvent::Action::Removal;
        listener(removal);
    }
    for (const auto& [path, event] : after) {
        if (before.contains(path)) continue;
        sys::DeviceEvent arrival = event;
        arrival.action = sys::DeviceEvent::Action::Arrival;
        listener(arrival);
    }
}

}  // namespace

SimDeviceWatch::~SimDeviceWatch() {
    stop();
}

bool SimDeviceWatch::start(Listener listener) {
    if (m_thread.joinable()) return false;
    const int fd = simwire::connectSocket(m_path);
    if (fd < 0) return false;
    Writer request;
    request.u8(static_cast<std::uint8_t>(Op::Watch)).u16(0).u16(0);
    // The first answer is what is there already: known, not news.
    Interfaces present;
    if (!simwire::writeFrame(fd, request.payload()) || !readInterfaces(fd, present)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_stopping = false;
    m_thread = std::thread(&SimDeviceWatch::run, this, std::move(present), std::move(listener));
    return true;
}

void SimDeviceWatch::stop() {
    m_stopping = true;
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void SimDeviceWatch::run(std::map<std::string, sys::DeviceEvent> present, Listener listener) {
    pthread_setname_np(pthread_self(), "tw-sim-watch");
    Interfaces now;
    while (readInterfaces(m_fd, now)) {
        report(present, now, listener);
        present.swap(now);
    }
    if (!m_stopping) report(present, {}, listener);
}

}  // namespace tw::hid
