#include "platform/hid/HidPortFactory.h"

#include <cstdlib>

#include "platform/hid/HidPortSet.h"
#include "platform/hid/HidapiPort.h"
#include "platform/hid/SimSocketBus.h"

namespace tw::hid {

std::unique_ptr<IHidPort> createHidPort() {
    auto ports = std::make_unique<HidPortSet>();
    ports->add(std::make_unique<HidapiPort>());
    const char* simSocket = std::getenv("TARNWICK_SIM");
    if (simSocket && *simSocket) ports->add(createSimSocketPort(simSocket));
    return ports;
}

std::string unansweredSimSocket() {
    const char* simSocket = std::getenv("TARNWICK_SIM");
    if (!simSocket || !*simSocket) return {};
    std::string listing;
    return SimSocketBus(simSocket).control({"dongles"}, listing) < 0 ? simSocket : std::string();
}

}  // namespace tw::hid
