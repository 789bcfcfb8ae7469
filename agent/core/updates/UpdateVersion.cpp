#include "agent/core/updates/UpdateVersion.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace tw::update {

namespace {

std::vector<std::uint64_t> Parts(std::string_view text) {
    std::vector<std::uint64_t> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        std::uint64_t part = 0;
        std::from_chars(text.data() + start, text.data() + dot, part);
        parts.push_back(part);
        start = dot + 1;
    }
    return parts;
}

std::uint64_t DigitsAsNumber(std::string_view text) {
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c != '.') number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number;
}

}  // namespace

bool IsVersionText(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' ? text[i + 1] == '.' : (c < '0' || c > '9')) return false;
    }
    return true;
}

std::string PadVersionText(std::string_view text) {
    std::string padded(text);
    while (padded.size() < kVersionTextLength) padded += ".0";
    return padded;
}

bool IsNewerVersion(std::string_view offered, std::string_view current) {
    const std::string a = PadVersionText(offered);
    const std::string b = PadVersionText(current);
    if (a.size() == kVersionTextLength && b.size() == kVersionTextLength) {
        return DigitsAsNumber(a) > DigitsAsNumber(b);
    }
    std::vector<std::uint64_t> left = Parts(a);
    std::vector<std::uint64_t> right = Parts(b);
    const std::size_t length = std::max(left.size(), right.size());
    left.resize(length);
    right.resize(length);
    return left > right;
}

}  // namespace tw::update
