#pragma once

#include <string>
#include <vector>

#include "platform/sys/IClock.h"
#include "sim/SimBus.h"

namespace tw::sim {

// The control commands of a running virtual dongle (`tw-dongle-sim ctl`): clients, lock keys, faults,
// unplugging and the clients' logs. Arguments are the words after the socket option: [-d N] COMMAND ...
// Safe from any thread (the dongles lock themselves).
class SimControl {
public:
    SimControl(SimBus& bus, sys::IClock& clock);

    // The exit status for the ctl program (0 success, 1 refused, 2 usage) and the text to print.
    int run(const std::vector<std::string>& arguments, std::string& out);

    static const char* usage();

private:
    int client(SimDongle& dongle, const std::vector<std::string>& words, std::string& out);
    int fault(SimDongle& dongle, const std::vector<std::string>& words, std::string& out);
    std::string log(std::size_t index, SimDongle& dongle, bool json);

    SimBus& m_bus;
    const sys::IClock::TimePoint m_start;
};

}  // namespace tw::sim
