#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "lib/device/HIDTrans.h"

namespace tw::twctl {

// Exit codes of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the dongle or the device layer failed; the line names the code
inline constexpr int kExitUsage = 2;

// The twctl command line on the given device set and its operations: parses the arguments (program name excluded),
// connects to the dongles, runs one command, and writes its result to out (text, or JSON with --json)
// and a failure as one line to err. A PIN asked for is read from in. Returns the exit code.
int runTwctl(const std::vector<std::string>& args, CTWDevice& devices, CHIDTrans& device, std::ostream& out,
             std::ostream& err, std::istream& in);

// What a result code of the device operations means, in a few words.
std::string describeResult(std::int32_t code);

}  // namespace tw::twctl
