#include "mac/agent/AgentStateFile.h"

#include <string>

#include "agent/core/connection/CHookMgr.h"
#include "lib/base/WholeFile.h"
#include "lib/device/HIDTrans.h"

int AgentStateFile::stateOf(const CHookMgr& hooks, std::uint16_t dongle, const CHIDTrans& trans) {
    if (trans.Device_Count() == 0) return kNoDongle;
    switch (hooks.ConnState(dongle)) {
        case CHookMgr::kStateConnectable:
            return 1;
        case CHookMgr::kStateConnected:
            return 3;
        case CHookMgr::kStateSearching:
            return 5;
        case CHookMgr::kStatePinEntered:
            return 6;
        case CHookMgr::kStateNone:
            return 0;
        default:  // disconnected, or every client slot taken
            return 2;
    }
}

void AgentStateFile::publish(int state) {
    if (m_written == state) return;
    if (tw::WriteWholeFile(m_file, std::to_string(state))) m_written = state;
}
