#include "lib/TWDevV14.h"

CTWDevV14::CTWDevV14(tw::sys::IClock& clock) : CTWDevV10(clock, 1, "- Tarnwick Interface Ver 1.4 -") {}
