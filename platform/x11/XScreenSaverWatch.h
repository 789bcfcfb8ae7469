#pragma once

#include "platform/input/IScreenSaverWatch.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XEventThread.h"

#include <memory>

namespace tw::x11 {

// The server's screen-saver notices (MIT-SCREEN-SAVER extension) on a connection of its own.
class XScreenSaverWatch : public input::IScreenSaverWatch {
public:
    // Null without a display or without the extension.
    static std::unique_ptr<XScreenSaverWatch> create();
    ~XScreenSaverWatch() override;

    bool start(std::function<void()> onStart) override;
    void stop() override;

private:
    XScreenSaverWatch(std::unique_ptr<XConnection> connection, int eventBase);
    void selectNotices(bool on);

    std::unique_ptr<XConnection> m_connection;
    int m_eventBase;
    XEventThread m_thread;
};

}  // namespace tw::x11
