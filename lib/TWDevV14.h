#pragma once

#include "lib/TWDevV10.h"

// Interface 1.4: the 1.0 framing and commands under version word 1.
class CTWDevV14 : public CTWDevV10 {
public:
    explicit CTWDevV14(tw::sys::IClock& clock);
};
