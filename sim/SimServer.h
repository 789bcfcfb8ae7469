#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "sim/SimBus.h"
#include "sim/SimControl.h"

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
    void connection(int fd);
    bool answer(int fd, const std::vector<std::uint8_t>& request, std::vector<hid::IVirtualHidBus::Handle>& opened);

    SimBus& m_bus;
    SimControl& m_control;
    std::string m_path;
    int m_listen = -1;
    std::mutex m_lock;
    bool m_stopping = false;
    std::map<int, std::thread> m_connections;
    std::vector<std::thread> m_finished;
};

}  // namespace tw::sim
