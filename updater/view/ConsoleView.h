#pragma once

#include <cstdio>
#include <string>

#include "updater/core/IUpdateView.h"

namespace tw::updater {

// The update on a terminal, for headless machines and scripts: the log and the status lines on standard
// output, the overall progress as a bar on standard error when that is a terminal, message boxes as lines
// that need no answer, and the Retry question asked on standard input when that is a terminal (Cancel
// otherwise).
class ConsoleView final : public IUpdateView {
public:
    ConsoleView(std::FILE* out, std::FILE* err, std::FILE* in);

    void log(std::string_view text) override;
    void lowerBar(int) override {}
    void status(int number, std::string_view text) override;
    void clearLog() override {}
    void box(int number, std::string_view text) override;
    bool askRetry(std::string_view text) override;
    void upperBar(int percent) override;
    void setButtonsEnabled(bool) override {}
    void closeWindow() override {}

private:
    void endBar();

    std::FILE* m_out;
    std::FILE* m_err;
    std::FILE* m_in;
    bool m_barOnTerminal;
    bool m_askOnTerminal;
    int m_shown = -1;
};

}  // namespace tw::updater
