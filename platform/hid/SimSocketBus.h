#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/IHidPort.h"
#include "platform/hid/IVirtualHidBus.h"
#include "platform/hid/SimWire.h"

namespace tw::hid {

// The virtual dongles of a tw-dongle-sim daemon, reached through its Unix socket. Each call borrows an
// idle connection (opening one when none is free), so threads never wait for each other's replies here;
// the daemon serialises per dongle. Connections stay open for the bus's lifetime: the daemon keeps a
// connection's handles until the connection ends. A daemon that is gone makes enumeration empty and every
// call fail with -1.
class SimSocketBus final : public IVirtualHidBus {
public:
    explicit SimSocketBus(std::string socketPath);
    ~SimSocketBus() override;

    std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    Handle open(const std::string& path) override;
    void close(Handle handle) override;
    int sendFeatureReport(Handle handle, const std::uint8_t* data, std::size_t length) override;
    int getFeatureReport(Handle handle, std::uint8_t* data, std::size_t length) override;
    int writeOutputReport(Handle handle, const std::uint8_t* data, std::size_t length) override;
    int readInputReport(Handle handle, std::uint8_t* data, std::size_t length, int timeoutMs) override;
    // Beside the socket, so that the programs of one daemon meet there and nowhere else.
    std::string lockPath(const std::string& path) const override;

    // Runs a control command of the daemon (the words of `tw-dongle-sim ctl`); the exit status, or -1 when
    // the daemon cannot be reached, and its text.
    int control(const std::vector<std::string>& arguments, std::string& text);

    // One request and its answer on a pooled connection; false when the daemon cannot be reached.
    bool exchange(const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& answer);

private:
    // Sends the request; the answer's result, and its report copied into data when data is given.
    int result(simwire::Writer& request, std::uint8_t* data, std::size_t length);

    const std::string m_path;
    std::mutex m_lock;
    std::vector<int> m_idle;
};

// The HID port of the daemon whose socket is given: what programs add beside the real interfaces when
// TARNWICK_SIM names a socket.
std::unique_ptr<IHidPort> createSimSocketPort(const std::string& socketPath);

}  // namespace tw::hid
