#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "platform/sys/IDeviceEvents.h"

namespace tw::hid {

// The device events of a tw-dongle-sim daemon's virtual dongles: the daemon tells a watching connection
// the set of interfaces present whenever it changes (unplug, re-plug), and each interface that came or
// went becomes an arrival or a removal. When the daemon goes away, its interfaces are reported removed.
class SimDeviceWatch final : public sys::IDeviceEvents {
  public:
    explicit SimDeviceWatch(std::string socketPath) : m_path(std::move(socketPath)) {}
    ~SimDeviceWatch() override;
    SimDeviceWatch(const SimDeviceWatch&) = delete;
    SimDeviceWatch& operator=(const SimDeviceWatch&) = delete;

    // Returns once the daemon has said what is present; false when it cannot be reached.
    bool start(Listener listener) override;
    void stop() override;

  private:
    void run(std::map<std::string, sys::DeviceEvent> present, Listener listener);

    const std::string m_path;
    int m_fd = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

}  // namespace tw::hid
