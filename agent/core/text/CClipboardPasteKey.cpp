#include "agent/core/text/CClipboardPasteKey.h"

#include "agent/core/AgentMessages.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/forwarding/CForwardingSession.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/input/IKeyboardModel.h"
#include "platform/input/VirtualKeys.h"
#include "platform/msg/MessageRuntime.h"

using namespace tw::agent;

namespace {

constexpr unsigned kVirtualKeyV = 'V';
constexpr std::uint32_t kCtrlVOn = 1;

}  // namespace

bool CClipboardPasteKey::onlyCtrlHeld() const {
    using namespace tw::input;
    const IKeyboardModel& keys = m_context.keyboard;
    return keys.isKeyDown(vk::Control) && !keys.isKeyDown(vk::Shift) && !keys.isKeyDown(vk::Menu) &&
           !keys.isKeyDown(vk::LWin) && !keys.isKeyDown(vk::RWin);
}

bool CClipboardPasteKey::Take(const tw::msg::Message& message) {
    if (message.message != WM_HOOK_KEY || (message.wParam & 0xFF) != kVirtualKeyV) {
        return false;
    }
    const bool release = (static_cast<std::uint32_t>(message.lParam) & tw::hook::kKeyReleased) != 0;
    if (release || m_vTaken) {
        // Its repeats and its release belong to the paste too.
        const bool taken = m_vTaken;
        m_vTaken = m_vTaken && !release;
        return taken;
    }
    if (m_session.IsLocal() || !onlyCtrlHeld() ||
        m_context.config.GetConfigValueDW(m_session.CurrentDongle(), SYSTEM_CtrlVOn) != kCtrlVOn) {
        return false;
    }
    m_vTaken = true;
    m_context.runtime.post(m_hooks.MainWindow(), UM_SEND_CLIPBOARD);
    return true;
}
