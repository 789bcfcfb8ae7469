#pragma once

#include <memory>
#include <vector>

#include "platform/sys/IDeviceEvents.h"

namespace tw::sys {

// Several watchers seen as one: real devices and the virtual dongles of a daemon. Starts when at least
// one of them starts.
class DeviceEventSet final : public IDeviceEvents {
  public:
    void add(std::unique_ptr<IDeviceEvents> events) { m_events.push_back(std::move(events)); }

    bool start(Listener listener) override;
    void stop() override;

  private:
    std::vector<std::unique_ptr<IDeviceEvents>> m_events;
};

}  // namespace tw::sys
