#include "platform/hid/HidPortFactory.h"

#include "platform/hid/HidPortSet.h"
#include "platform/hid/HidapiPort.h"

namespace tw::hid {

std::unique_ptr<IHidPort> createHidPort() {
    auto ports = std::make_unique<HidPortSet>();
    ports->add(std::make_unique<HidapiPort>());
    return ports;
}

}  // namespace tw::hid
