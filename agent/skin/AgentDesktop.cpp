#include "agent/skin/AgentDesktop.h"

#include <filesystem>
#include <system_error>

#include "lib/base/LangLibrary.h"
#include "lib/device/HIDTrans.h"
#include "lib/device/TWDevice.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/hid/DeviceEventsFactory.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/IClock.h"
#include "platform/sys/SystemLanguage.h"
#include "platform/sys/VolumeOfFile.h"
#include "platform/x11/XHotkeys.h"
#include "platform/x11/XInputInjector.h"
#include "platform/x11/XKeyboardModel.h"
#include "platform/x11/XPointer.h"

AgentDesktop::AgentDesktop()
    : m_xKeyboard(tw::x11::XKeyboardModel::create()),
      m_pointer(tw::x11::XPointer::create()),
      m_injector(tw::x11::XInputInjector::create()),
      m_hotkeys(tw::x11::XHotkeys::create()),
      m_deviceEvents(tw::hid::createDeviceEvents()) {
    CConfigMgr::getInstance().setPointer(m_pointer.get());
}

AgentDesktop::~AgentDesktop() = default;

AgentContext AgentDesktop::context(tw::sys::IUserNotice& notice, tw::sys::IWebBrowser& browser) {
    const tw::input::IKeyboardModel& keyboard =
        m_xKeyboard ? static_cast<const tw::input::IKeyboardModel&>(*m_xKeyboard) : m_noKeyboard;
    std::error_code error;
    const std::filesystem::path programFile = std::filesystem::read_symlink("/proc/self/exe", error);
    const tw::sys::Volume volume = tw::sys::volumeOfFile(programFile);
    AgentContext context{tw::sys::processClock(),
                         tw::msg::MessageRuntime::instance(),
                         CTWDevice::GetInstance(),
                         CHIDTrans::getInstance(),
                         CTkAccMem::getInstance(),
                         CConfigMgr::getInstance(),
                         CBCMMgr::getInstance(),
                         CLangLibrary::getInstance(),
                         notice,
                         keyboard,
                         *m_deviceEvents,
                         m_powerEvents,
                         browser,
                         programFile,
                         volume.deviceNumber,
                         volume.name,
                         tw::sys::systemDefaultLanguage()};
    context.pointer = m_pointer.get();
    context.injector = m_injector.get();
    context.hotkeyRegistry = m_hotkeys.get();
    return context;
}
