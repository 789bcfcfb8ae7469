#pragma once

#include "lib/device/TWDevV20.h"

// Interface 2.1: the 2.0 framing and commands under another signature.
class CTWDevV21 : public CTWDevV20 {
public:
    explicit CTWDevV21(tw::sys::IClock& clock);
};
