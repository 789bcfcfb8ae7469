#include "mac/agent/HeadlessAgentViews.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/base/CLog.h"

void HeadlessAgentViews::showBalloon(std::string_view title, std::string_view text, BalloonIcon, int) {
    CLog::getInstance().print(__FILE__, __LINE__, "%z4[INFO] %s: %s\n", std::string(title).c_str(),
                              std::string(text).c_str());
}

void HeadlessAgentViews::showNotice(std::string_view text, int) {
    CLog::getInstance().print(__FILE__, __LINE__, "%z4[INFO] %s\n", std::string(text).c_str());
}

int HeadlessAgentViews::messageBox(std::string_view text, std::string_view title, MessageBoxKind kind) {
    CLog::getInstance().print(__FILE__, __LINE__, "%z3[NOTE] %s: %s\n", std::string(title).c_str(),
                              std::string(text).c_str());
    return kind == MessageBoxKind::YesNoQuestion ? IDNO : IDOK;
}

void HeadlessAgentViews::endProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
