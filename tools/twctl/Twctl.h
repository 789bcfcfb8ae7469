#pragma once

#include <functional>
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
// connects to the dongles once they are found right, runs one command, and writes its result to out (text,
// or JSON with --json) and a failure as one line to err. A PIN asked for is read from in. Returns the exit
// code. unansweredSimSocket, when given, names the virtual dongles' socket that was asked for and does not
// answer (empty when all is well); the dongles are then not opened.
int runTwctl(const std::vector<std::string>& args, CTWDevice& devices, CHIDTrans& device, std::ostream& out,
             std::ostream& err, std::istream& in, std::function<std::string()> unansweredSimSocket = {});

// What a result code of the device operations means, in a few words.
std::string describeResult(std::int32_t code);

}  // namespace tw::twctl
