#include "agent/core/forwarding/CEventThreadProc.h"

#include "agent/core/AgentMessages.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/hotkeys/CHotkeyOption.h"
#include "lib/base/CLog.h"
#include "lib/device/HIDTrans.h"
#include "platform/msg/MessageRuntime.h"

using namespace tw::agent;

void CEventThreadProc::OnMessage(const tw::msg::Message& message) {
    if (message.message == WM_HOOK_KEY) {
        const bool press = (static_cast<std::uint32_t>(message.lParam) & tw::hook::kKeyReleased) == 0;
        if (press && handleHotkey(message.wParam & 0xFF)) {
            return;
        }
    }
    const tw::msg::QueueId target =
        message.message == WM_HOOK_MOTION ? m_hooks.MainWindow() : m_hooks.HookThreadId();
    m_context.runtime.post(target, message.message, message.wParam, message.lParam);
}

bool CEventThreadProc::handleHotkey(unsigned virtualKey) {
    CHIDTrans& trans = m_context.trans;
    const std::uint16_t current = m_hooks.CurrentDongle();
    const CHotkeyOption::CheckResult hotkey = m_hotkeys.Check(m_hooks.ModifierMask(), virtualKey);
    switch (hotkey.match) {
        case CHotkeyOption::Match::ReturnToPc:
            if (m_hooks.IsForwarding()) {
                m_context.runtime.post(m_hooks.MainWindow(), UM_SET_FORWARDING, 0);
                trans.Device_Flush(current);
            }
            return true;
        case CHotkeyOption::Match::WarpDongle: {
            trans.Device_Flush(current);
            const std::uint16_t next = hotkey.dongles.dongles[0];
            m_hooks.MakeCurrent(next);
            m_hooks.SetTargetSet(hotkey.dongles);
            if (m_hooks.ConnState(next) != CHookMgr::kStateConnected) {
                trans.Device_CommConn(next, nullptr);
            }
            CLog::getInstance().print(__FILE__, __LINE__, "%z5[DEBUG] Warp to other device: [%d] \n",
                                      current);
            return true;
        }
        case CHotkeyOption::Match::SwitchClient:
            m_hotkeys.SwitchByHotkey(hotkey.client);
            return true;
        case CHotkeyOption::Match::None:
            break;
    }
    return false;
}
