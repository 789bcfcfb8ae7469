#include "lib/base/LangFormat.h"

std::string FormatLangText(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size());
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == '%')) {
            if (text[++i] == '%') {
                out += '%';
            } else if (next != values.end()) {
                out += *next++;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}
