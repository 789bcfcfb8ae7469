#include "updater/core/ShortName.h"

#include <algorithm>

namespace tw::updater {

namespace {

std::uint8_t upper(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<std::uint8_t>(c - u'a' + 'A');
    return static_cast<std::uint8_t>(c & 0xFF);
}

}  // namespace

ShortName::ShortName(std::u16string_view longName) {
    m_direct.fill(' ');
    m_extension.fill(' ');
    const std::size_t dot = longName.rfind(u'.');
    const std::u16string_view base = dot == std::u16string_view::npos ? longName : longName.substr(0, dot);
    const std::u16string_view extension =
        dot == std::u16string_view::npos ? std::u16string_view{} : longName.substr(dot + 1);
    // A space cannot stand inside a short name: standard tools reject such an entry.
    m_fits = base.size() <= 8 && extension.size() <= 3 && longName.find(u' ') == std::u16string_view::npos;
    if (m_fits) {
        std::transform(base.begin(), base.end(), m_direct.begin(), upper);
        std::transform(extension.begin(), extension.end(), m_direct.begin() + 8, upper);
    }
    for (const char16_t c : longName) {
        if (m_prefix.size() == 6) break;
        if (c == u' ' || c == u'.') continue;
        const bool replaced = c == u'+' || c == u',' || c == u';' || c == u'=' || c == u'[' || c == u']';
        m_prefix += static_cast<char>(replaced ? '_' : upper(c));
    }
    const std::size_t taken = std::min<std::size_t>(extension.size(), 3);
    std::transform(extension.begin(), extension.begin() + static_cast<std::ptrdiff_t>(taken), m_extension.begin(), upper);
}

ShortNameBytes ShortName::alias(unsigned number) const {
    ShortNameBytes name;
    name.fill(' ');
    const std::string tail = "~" + std::to_string(number);
    const std::size_t kept = std::min(m_prefix.size(), 8 - tail.size());
    std::copy_n(m_prefix.begin(), kept, name.begin());
    std::copy(tail.begin(), tail.end(), name.begin() + static_cast<std::ptrdiff_t>(kept));
    std::copy(m_extension.begin(), m_extension.end(), name.begin() + 8);
    return name;
}

std::uint8_t shortNameChecksum(const ShortNameBytes& name) {
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : name) sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + byte);
    return sum;
}

}  // namespace tw::updater
