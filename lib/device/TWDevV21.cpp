#include "lib/device/TWDevV21.h"

CTWDevV21::CTWDevV21(tw::sys::IClock& clock) : CTWDevV20(clock, "TW V 2.1", "- Tarnwick Interface Ver 2.1 -") {}
