#include <iostream>

#include "lib/base/CLog.h"
#include "platform/hid/HidPortFactory.h"
#include "tools/twctl/Twctl.h"

int main(int argc, char** argv) {
    // The library's trace lines stay out of the command's output unless -v asks for them.
    CLog::getInstance().setFilter(CLog::kError);
    return tw::twctl::runTwctl(std::vector<std::string>(argv + 1, argv + argc), CTWDevice::GetInstance(),
                               CHIDTrans::getInstance(), std::cout, std::cerr, std::cin, tw::hid::unansweredSimSocket);
}
