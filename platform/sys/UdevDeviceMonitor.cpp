#include "platform/sys/UdevDeviceMonitor.h"

#include <libudev.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace tw::sys {

namespace {

bool isHex(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

std::uint16_t hex16(std::string_view text) {
    std::uint16_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

// "BBBB:VVVV:PPPP.IIII": bus, vendor, product and instance of a HID device's sysfs folder.
std::optional<UdevDeviceMonitor::UsbIdentity> identityOfPart(std::string_view part) {
    if (part.size() < 16 || part[4] != ':' || part[9] != ':' || part[14] != '.') {
        return std::nullopt;
    }
    const std::string_view bus = part.substr(0, 4);
    const std::string_view vendor = part.substr(5, 4);
    const std::string_view product = part.substr(10, 4);
    if (!isHex(bus) || !isHex(vendor) || !isHex(product) || !isHex(part.substr(15))) {
        return std::nullopt;
    }
    return UdevDeviceMonitor::UsbIdentity{hex16(vendor), hex16(product)};
}

}  // namespace

std::optional<UdevDeviceMonitor::UsbIdentity> UdevDeviceMonitor::identityOfHidPath(std::string_view sysPath) {
    std::optional<UsbIdentity> found;
    while (!sysPath.empty()) {
        const std::size_t slash = sysPath.find('/');
        if (auto identity = identityOfPart(sysPath.substr(0, slash))) {
            found = identity;  // the innermost HID device counts
        }
        sysPath = slash == std::string_view::npos ? std::string_view() : sysPath.substr(slash + 1);
    }
    return found;
}

UdevDeviceMonitor::~UdevDeviceMonitor() {
    stop();
}

bool UdevDeviceMonitor::start(Listener listener) {
    if (m_thread.joinable()) {
        return false;
    }
    m_udev = udev_new();
    if (m_udev == nullptr) {
        return false;
    }
    // Events from "udev", not the kernel's: udev has created the nodes and set their rights by then.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_monitor == nullptr || m_stopFd < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "block", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        stop();
        return false;
    }
    m_thread = std::thread(&UdevDeviceMonitor::run, this, std::move(listener));
    return true;
}

void UdevDeviceMonitor::stop() {
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_stopFd >= 0) {
        ::close(m_stopFd);
        m_stopFd = -1;
    }
    if (m_monitor != nullptr) {
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
    }
    if (m_udev != nullptr) {
        udev_unref(m_udev);
        m_udev = nullptr;
    }
}

std::optional<DeviceEvent> UdevDeviceMonitor::eventOf(udev_device* device) {
    const char* action = udev_device_get_action(device);
    const char* subsystem = udev_device_get_subsystem(device);
    const char* node = udev_device_get_devnode(device);
    if (action == nullptr || subsystem == nullptr || node == nullptr) {
        return std::nullopt;
    }
    DeviceEvent event;
    if (std::strcmp(action, "add") == 0) {
        event.action = DeviceEvent::Action::Arrival;
    } else if (std::strcmp(action, "remove") == 0) {
        event.action = DeviceEvent::Action::Removal;
    } else {
        return std::nullopt;
    }
    event.path = node;
    if (std::strcmp(subsystem, "block") == 0) {
        event.kind = DeviceEvent::Kind::Volume;
        event.deviceNumber = udev_device_get_devnum(device);
        return event;
    }
    // The path itself names the HID device, also on removal when the parent is gone already.
    const char* sysPath = udev_device_get_syspath(device);
    const auto identity = identityOfHidPath(sysPath != nullptr ? sysPath : "");
    event.kind = DeviceEvent::Kind::Interface;
    if (identity) {
        event.vendorId = identity->vendorId;
        event.productId = identity->productId;
    }
    return event;
}

void UdevDeviceMonitor::run(Listener listener) {
    pthread_setname_np(pthread_self(), "tw-udev");
    pollfd fds[2] = {{udev_monitor_get_fd(m_monitor), POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (device == nullptr) {
            continue;
        }
        if (const auto event = eventOf(device)) {
            listener(*event);
        }
        udev_device_unref(device);
    }
}

}  // namespace tw::sys
