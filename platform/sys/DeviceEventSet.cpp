#include "platform/sys/DeviceEventSet.h"

namespace tw::sys {

bool DeviceEventSet::start(Listener listener) {
    bool started = false;
    for (const auto& events : m_events) {
        started = events->start(listener) || started;
    }
    return started;
}

void DeviceEventSet::stop() {
    for (const auto& events : m_events) {
        events->stop();
    }
}

}  // namespace tw::sys
