#pragma once

#include <string_view>

namespace tw::updater {

// Where the image and write steps report as they go: lines for the update log and the progress of the
// current step (the lower bar, 0 to 100). Called on the worker's thread.
class IUpdateReport {
public:
    virtual ~IUpdateReport() = default;

    virtual void log(std::string_view text) = 0;
    virtual void lowerBar(int percent) = 0;
};

}  // namespace tw::updater
