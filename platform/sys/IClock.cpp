#include "platform/sys/IClock.h"

#include "platform/sys/SteadyClockWaiter.h"

namespace tw::sys {

std::unique_ptr<IClockWaiter> IClock::createWaiter() { return std::make_unique<SteadyClockWaiter>(); }

}  // namespace tw::sys
