#pragma once

#include <functional>

namespace tw::input {

// Tells when the desktop's screen saver starts.
class IScreenSaverWatch {
public:
    virtual ~IScreenSaverWatch() = default;

    // Calls onStart on the watch's own thread each time the screen saver starts; false when the
    // desktop cannot tell.
    virtual bool start(std::function<void()> onStart) = 0;
    // Stops the calls and joins the thread. Not from onStart.
    virtual void stop() = 0;
};

}  // namespace tw::input
