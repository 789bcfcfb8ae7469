#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/hid/SimWire.h"
#include "sim/SimBus.h"
#include "sim/SimControl.h"
#include "sim/SimDiskPort.h"

namespace tw::sim {

// The daemon's socket: serves the virtual HID interfaces of a bus and its control commands to local
// programs of the same user (the socket is created private to the user and every peer's user is checked).
// One thread per connection; requests that are not understood end their connection, never the daemon.
class SimServer {
public:
    SimServer(SimBus& bus, SimControl& control);
    ~SimServer();

    // Binds the socket; a stale socket file left by a dead daemon is replaced, a live one or any other
    // file is refused. False with a reason.
    bool listen(const std::string& path, std::string& error);
    // Accepts connections until stop().
    void serve();
    // Ends serve(), every connection and their threads; removes the socket file. Any thread.
    void stop();

private:
    // What one connection opened, closed when it ends.
    struct Opened {
        std::vector<hid::IVirtualHidBus::Handle> interfaces;
        std::vector<std::uint64_t> disks;
    };
    void connection(int fd);
    bool answer(int fd, const std::vector<std::uint8_t>& request, Opened& opened);
    // Serves a watching connection until its peer or the daemon ends it; false then.
    bool watch(int fd, std::uint16_t vendor, std::uint16_t product);
    bool answerDisk(hid::simwire::Op op, hid::simwire::Reader& in, hid::simwire::Writer& out, Opened& opened);
    void closeDisk(std::uint64_t handle);

    SimBus& m_bus;
    SimControl& m_control;
    std::string m_path;
    int m_listen = -1;
    std::mutex m_lock;
    bool m_stopping = false;
    std::map<int, std::thread> m_connections;
    std::vector<std::thread> m_finished;
    SimDiskPort m_diskPort;
    std::mutex m_diskLock;
    std::uint64_t m_nextDisk = 1;
    std::map<std::uint64_t, std::shared_ptr<disk::IDisk>> m_disks;
};

}  // namespace tw::sim
