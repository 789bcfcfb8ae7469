#pragma once

#include "platform/sys/IClock.h"

namespace tw::sys {

// The monotonic clock of the system (CLOCK_MONOTONIC). Stateless; safe from any thread.
class RealClock final : public IClock {
public:
    TimePoint now() const override;
    void sleepFor(Duration d) override;
    // Sleeps to an absolute deadline, so a late wake-up does not add up over repeated sleeps.
    void sleepUntil(TimePoint t) override;
    std::uint32_t tickCount() const override;
    void waitNextTick() override;
};

}  // namespace tw::sys
