#include "updater/view/ConsoleView.h"

#include <unistd.h>

namespace tw::updater {

namespace {

// A text without its closing line breaks, so that each message is one line of output.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

ConsoleView::ConsoleView(std::FILE* out, std::FILE* err, std::FILE* in)
    : m_out(out), m_err(err), m_in(in), m_barOnTerminal(isatty(fileno(err))), m_askOnTerminal(isatty(fileno(in))) {}

void ConsoleView::endBar() {
    if (m_shown < 0) return;
    if (m_barOnTerminal) std::fputs("\n", m_err);
    m_shown = -1;
}

void ConsoleView::log(std::string_view text) {
    endBar();
    std::fwrite(text.data(), 1, text.size(), m_out);
    std::fflush(m_out);
}

void ConsoleView::status(int, std::string_view text) {
    if (text.empty()) return;
    endBar();
    std::fprintf(m_out, "== %.*s\n", static_cast<int>(trimmed(text).size()), trimmed(text).data());
    std::fflush(m_out);
}

void ConsoleView::box(int, std::string_view text) {
    endBar();
    std::fprintf(m_out, "!! %.*s\n", static_cast<int>(trimmed(text).size()), trimmed(text).data());
    std::fflush(m_out);
}

bool ConsoleView::askRetry(std::string_view text) {
    box(0, text);
    if (!m_askOnTerminal) return false;
    std::fputs("Retry? [r]etry / [c]ancel: ", m_out);
    std::fflush(m_out);
    char answer[16] = {};
    return std::fgets(answer, sizeof answer, m_in) && (answer[0] == 'r' || answer[0] == 'R');
}

void ConsoleView::upperBar(int percent) {
    if (percent == m_shown || !m_barOnTerminal) return;
    m_shown = percent;
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    std::fprintf(m_err, "\r[%.*s%.*s] %3d%%", filled, "########################################", kWidth - filled,
                 "                                        ", percent);
    std::fflush(m_err);
}

}  // namespace tw::updater
