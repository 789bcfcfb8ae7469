#pragma once

#include <optional>
#include <string_view>
#include <thread>

#include "platform/sys/IDeviceEvents.h"

struct udev;
struct udev_monitor;
struct udev_device;

namespace tw::sys {

// Device events of the system's device manager: hidraw interfaces (the dongles) and block devices (the
// volumes), as udev announces them once it has set them up.
class UdevDeviceMonitor final : public IDeviceEvents {
  public:
    UdevDeviceMonitor() = default;
    ~UdevDeviceMonitor() override;
    UdevDeviceMonitor(const UdevDeviceMonitor&) = delete;
    UdevDeviceMonitor& operator=(const UdevDeviceMonitor&) = delete;

    bool start(Listener listener) override;
    void stop() override;

    // The vendor and product of the HID device a hidraw interface's sysfs path runs through
    // (".../0003:1D54:B002.0004/hidraw/hidraw3" gives 1D54, B002); none when no part has that form.
    struct UsbIdentity {
        std::uint16_t vendorId;
        std::uint16_t productId;
    };
    static std::optional<UsbIdentity> identityOfHidPath(std::string_view sysPath);

  private:
    void run(Listener listener);
    static std::optional<DeviceEvent> eventOf(udev_device* device);

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    int m_stopFd = -1;
    std::thread m_thread;
};

}  // namespace tw::sys
