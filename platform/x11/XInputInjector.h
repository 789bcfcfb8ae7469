#pragma once

#include "platform/input/IInputInjector.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XKeyboardModel.h"

#include <memory>
#include <mutex>

namespace tw::x11 {

// Injection through the XTest extension on a connection of its own. Safe from any thread.
class XInputInjector : public input::IInputInjector {
public:
    // Null without a display or without XTest.
    static std::unique_ptr<XInputInjector> create();

    bool injectKey(unsigned virtualKey, input::ScanCode scan, bool release) override;
    bool injectRelativeMotion(int dx, int dy) override;

private:
    explicit XInputInjector(std::unique_ptr<XConnection> connection);

    std::mutex m_mutex;
    std::unique_ptr<XConnection> m_connection;
    XKeyboardModel m_model;
};

}  // namespace tw::x11
