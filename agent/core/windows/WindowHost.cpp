#include "agent/core/windows/WindowHost.h"

#include <cstdio>

#include "agent/core/AgentStrings.h"
#include "lib/base/LangLibrary.h"
#include "platform/msg/MessageRuntime.h"

std::string WindowHost::Text(std::uint32_t number) const {
    return context.language.getString(number);
}

int WindowHost::Message(const std::string& text, MessageBoxKind kind) const {
    return views.messageBox(text, Text(tw::agent::str::kAppTitle), kind);
}

bool WindowHost::AskYesNo(std::uint32_t number) const {
    return Message(Text(number), MessageBoxKind::YesNoQuestion) == IDYES;
}

void WindowHost::Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) const {
    context.runtime.post(mainWindow, message, wParam, lParam);
}

void WindowHost::ShowFailure(std::uint32_t number, std::int32_t code) const {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, " \n[Code: 0x%08x]", static_cast<unsigned>(code));
    Message(Text(number) + suffix, MessageBoxKind::Error);
}
