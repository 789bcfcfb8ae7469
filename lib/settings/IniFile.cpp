#include "lib/settings/IniFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "lib/base/Utf8Text.h"
#include "lib/base/WholeFile.h"

namespace {

constexpr std::wstring_view kBlanks = L" \t";
constexpr std::wstring_view kLineEnds = L"\r\n";

wchar_t FoldCase(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring_view TrimFront(std::wstring_view s, std::wstring_view set) {
    const auto first = s.find_first_not_of(set);
    return first == std::wstring_view::npos ? std::wstring_view{} : s.substr(first);
}

std::wstring_view TrimBack(std::wstring_view s, std::wstring_view set) {
    const auto last = s.find_last_not_of(set);
    return last == std::wstring_view::npos ? std::wstring_view{} : s.substr(0, last + 1);
}

std::wstring_view TrimBlanks(std::wstring_view s) {
    return TrimBack(TrimFront(s, kBlanks), kBlanks);
}

bool IsSectionHeader(std::wstring_view line) {
    const std::wstring_view visible = TrimBack(line, L" \t\r\n");
    return line.front() == L'[' && visible.size() >= 2 && visible.back() == L']';
}

// A line break inside a name or value would end the line early and let the rest read as a line of its
// own (a forged section or key), so the text form carries it as a blank.
std::wstring OneLine(std::wstring_view s) {
    std::wstring out(s);
    for (wchar_t& c : out) {
        if (c == L'\n') c = L' ';
    }
    return out;
}

}  // namespace

bool ci_less_w::operator()(std::wstring_view a, std::wstring_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t ca = FoldCase(a[i]);
        const wchar_t cb = FoldCase(b[i]);
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

CIniFileW::CIniSectionW::CIniKeyW* CIniFileW::CIniSectionW::AddKey(std::wstring_view name) {
    const std::wstring_view trimmed = TrimBlanks(name);
    auto it = m_keys.find(trimmed);
    if (it == m_keys.end()) {
        it = m_keys.emplace(std::wstring(trimmed), CIniKeyW(std::wstring(trimmed))).first;
    }
    return &it->second;
}

CIniFileW::CIniSectionW::CIniKeyW* CIniFileW::CIniSectionW::GetKey(std::wstring_view name) {
    const auto it = m_keys.find(name);
    return it == m_keys.end() ? nullptr : &it->second;
}

const CIniFileW::CIniSectionW::CIniKeyW* CIniFileW::CIniSectionW::GetKey(std::wstring_view name) const {
    const auto it = m_keys.find(name);
    return it == m_keys.end() ? nullptr : &it->second;
}

CIniFileW::CIniSectionW* CIniFileW::AddSection(std::wstring_view name) {
    const std::wstring_view trimmed = TrimBlanks(name);
    auto it = m_sections.find(trimmed);
    if (it == m_sections.end()) {
        it = m_sections.emplace(std::wstring(trimmed), CIniSectionW(std::wstring(trimmed))).first;
    }
    return &it->second;
}

CIniFileW::CIniSectionW* CIniFileW::GetSection(std::wstring_view name) {
    const auto it = m_sections.find(name);
    return it == m_sections.end() ? nullptr : &it->second;
}

const CIniFileW::CIniSectionW* CIniFileW::GetSection(std::wstring_view name) const {
    const auto it = m_sections.find(name);
    return it == m_sections.end() ? nullptr : &it->second;
}

void CIniFileW::LoadText(std::string_view bytes) {
    RemoveAllSections();
    // Editors that write UTF-8 may put a byte-order mark first; it is no part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    const std::wstring text = tw::WideFromUtf8(bytes);
    const std::wstring_view all(text);
    CIniSectionW* current = nullptr;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = std::min(all.find(L'\n', start), all.size());
        const std::wstring_view line =
            TrimBack(TrimFront(all.substr(start, end - start), kBlanks), kLineEnds);
        start = end + 1;
        if (line.empty() || line.front() == L'#') continue;
        if (IsSectionHeader(line)) {
            current = AddSection(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t equals = line.find(L'=');
        if (equals == std::wstring_view::npos || equals == 0 || current == nullptr) continue;
        current->AddKey(line.substr(0, equals))->SetValue(std::wstring(line.substr(equals + 1)));
    }
}

std::string CIniFileW::SaveText() const {
    std::wstring text;
    const std::wstring lineEnd(LF.begin(), LF.end());
    for (const auto& [sectionName, section] : m_sections) {
        text += L'[' + OneLine(sectionName) + L']' + lineEnd;
        for (const auto& [keyName, key] : section.GetKeys()) {
            text += OneLine(keyName) + L'=' + OneLine(key.GetValue()) + lineEnd;
        }
    }
    return tw::Utf8FromWide(text);
}

bool CIniFileW::Load(const std::filesystem::path& path) {
    // stdio rather than a stream: ferror tells a failed read (a folder, an I/O error) from the end.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    std::string bytes;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
    if (std::ferror(file.get())) return false;
    LoadText(bytes);
    return true;
}

bool CIniFileW::Save(const std::filesystem::path& path) const {
    return tw::WriteWholeFile(path, SaveText());
}
